/*
 * Teaches the catalogue to turn the ad setup record into an account or into a set of decoded
 * sprites for one format. The three picture formats share LoadCreatives and differ only in the
 * path list they point it at. Each load reads and parses the record itself, so no load depends on
 * another having run.
 */
#include "platform/ads/AdCreatives.h"

#include <memory>

namespace platform::ads {
namespace {

// The pointer to member picks the list, for example &AdSetup::banners.
template <class T>
std::shared_ptr<T> LoadCreatives(assets::LoadContext& context, std::vector<std::string> AdSetup::*paths) {
    auto creatives = std::make_shared<T>();
    creatives->setup = ParseAdSetup(context.ReadRecord());
    for (const std::string& path : creatives->setup.*paths) {
        if (context.Cancelled()) break;
        const assets::PictureInfo picture = context.Picture(path, assets::PathBase::Content);
        creatives->sprites.push_back(context.MakeSprite(picture, assets::SpriteShape{}));
    }
    // A load cancelled before its first picture ends here too; one cancelled later returns the
    // sprites made so far.
    if (creatives->sprites.empty()) throw assets::LoadError("the ad setup names no creative of this format");
    return creatives;
}

}  // namespace

void RegisterAdLoaders(assets::Catalogue& catalogue) {
    // The four loaders are registered together, so finding one stands for all.
    if (catalogue.HasLoader<AdAccount>()) return;
    // The kind is what a key of keys.json would say; these records are only loaded by path.
    catalogue.RegisterLoader<AdAccount>("ads", [](assets::LoadContext& context) {
        auto account = std::make_shared<AdAccount>();
        account->setup = ParseAdSetup(context.ReadRecord());
        return account;
    });
    catalogue.RegisterLoader<BannerCreatives>("ads", [](assets::LoadContext& context) {
        return LoadCreatives<BannerCreatives>(context, &AdSetup::banners);
    });
    catalogue.RegisterLoader<InterstitialCreatives>("ads", [](assets::LoadContext& context) {
        return LoadCreatives<InterstitialCreatives>(context, &AdSetup::interstitials);
    });
    catalogue.RegisterLoader<RewardedCreatives>("ads", [](assets::LoadContext& context) {
        return LoadCreatives<RewardedCreatives>(context, &AdSetup::rewardedFrames);
    });
}

}  // namespace platform::ads
