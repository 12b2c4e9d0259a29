/*
 * Runs the ad client: it loads the setup and creatives through the catalogue, decides what may be
 * served, and takes a full-screen ad from request to close. Init starts the setup load, and
 * requests made before it is done are remembered in flags that PollLoads acts on later. A show
 * call only reserves the ad; Tick opens it, counts it down, and its operation ends when the ad
 * closes, fails or is called off. Listener events are queued by Post and delivered at the end of
 * Tick, so no method calls the listener directly. AdLayer draws the result and drives Tick once a
 * frame.
 */
#include "platform/ads/AdNetwork.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/StaticReset.h"
#include "platform/ads/AdLayer.h"
#include "platform/audio/AudioSystem.h"

namespace platform::ads {
namespace {

std::unique_ptr<AdNetwork> g_shared;
StaticResetRegistration g_reset([] { g_shared.reset(); });

// How far the game's sound goes down under a full-screen ad.
constexpr float kDuckedVolume = 0.15f;

// The position in this table is the numeric value of the AdFill, in both directions, so the order
// here must follow the enum and the count in ParseAdFill must follow the table.
const char* const kFillNames[] = {"none", "banner", "interstitial", "rewarded", "all", "failing"};

}  // namespace

std::string_view AdFormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner: return "banner";
        case AdFormat::Interstitial: return "interstitial";
        case AdFormat::Rewarded: return "rewarded";
    }
    return "?";
}

std::optional<AdFill> ParseAdFill(std::string_view text) {
    for (int i = 0; i < 6; ++i) {
        if (text == kFillNames[i]) return static_cast<AdFill>(i);
    }
    return std::nullopt;
}

std::string_view AdFillName(AdFill fill) { return kFillNames[static_cast<int>(fill)]; }

AdNetwork::AdNetwork() = default;

AdNetwork::~AdNetwork() {
    // Ends a show still under way, so that whoever waits on its operation gets an error instead of
    // waiting on.
    if (show_) show_->SetError("the ad network closed");
    if (AdLayer* layer = layer_.Get()) {
        HoldGame(false);
        // Detach comes before Destroy so that the layer cannot tick a network that is gone,
        // whenever its object is actually removed.
        layer->Detach();
        layer->gameObject().engine().Destroy(layer->gameObject());
    }
}

AdNetwork& AdNetwork::Shared() {
    if (!g_shared) g_shared = std::make_unique<AdNetwork>();
    return *g_shared;
}

void AdNetwork::Note(std::string entry) { journal_.push_back(std::move(entry)); }

void AdNetwork::Post(std::function<void(AdListener&)> event) { events_.push_back(std::move(event)); }

void AdNetwork::EnsureLayer() {
    // The reference goes empty when the layer is destroyed, so the next call builds a new one.
    // Without a current engine nothing is made, and callers have to cope with a missing layer.
    if (layer_) return;
    if (Engine* engine = Engine::TryCurrent()) layer_ = &AdLayer::Build(*engine, *this);
}

bool AdNetwork::Serves(AdFormat format) const {
    switch (fill_) {
        case AdFill::None: return false;
        case AdFill::All:
        // Failing counts as serving so that ads load and look ready; the show then breaks in
        // OpenPending, and banners are turned down in StartBannerLoad.
        case AdFill::Failing: return true;
        case AdFill::Banner: return format == AdFormat::Banner;
        case AdFill::Interstitial: return format == AdFormat::Interstitial;
        case AdFill::Rewarded: return format == AdFormat::Rewarded;
    }
    return false;
}

bool AdNetwork::Paced() const {
    // Both limits run on playSeconds_, which stands while the application is paused. With a first
    // limit of 60 and an interval of 120, nothing may show before 60; an interstitial opened at 70
    // holds the next one back until 190.
    if (playSeconds_ < setup_.firstInterstitialAfterSeconds) return true;
    return lastInterstitialAt_ && playSeconds_ - *lastInterstitialAt_ < setup_.interstitialIntervalSeconds;
}

// --- operations ------------------------------------------------------------------------------

std::vector<std::string> AdNetwork::ValidateIntegration() {
    Note("ValidateIntegration");
    const auto problems = CheckAdIntegration(assets::Catalogue::Current().ContentRoot());
    for (const std::string& problem : problems) Log::Warning("Ads integration: " + problem);
    return problems;
}

bool AdNetwork::Init(std::string_view appKey) {
    Note("Init " + std::string(appKey));
    // A second call keeps the first key, even when it is given another one.
    if (initialised_) return true;
    if (!IsValidAppKey(appKey)) {
        Log::Warning("Ads: the application key \"" + std::string(appKey) +
                     "\" is not 8 hexadecimal digits; no ads will be served");
        return false;
    }
    // So far only the form of the key is checked. PollLoads compares it with the keys in the setup
    // once that has loaded, and sets accountFailed_ if neither matches.
    initialised_ = true;
    appKey_ = std::string(appKey);
    auto& catalogue = assets::Catalogue::Current();
    RegisterAdLoaders(catalogue);
    account_ = catalogue.LoadPathAsync<AdAccount>(kAdSetupFile);
    EnsureLayer();
    return true;
}

bool AdNetwork::IsSettled() const {
    // With no client, or one whose setup failed, there is nothing left to wait for, so that counts
    // as settled too. A pack query under way does not count as a load here.
    if (!initialised_ || accountFailed_) return true;
    return accountReady_ && !interstitialLoad_ && !rewardedLoad_ && !bannerLoad_;
}

void AdNetwork::LoadInterstitial() {
    Note("LoadInterstitial");
    if (!IsInitialized()) return;
    // Remembers a request that comes before the setup is ready; PollLoads starts the load then.
    interstitialWanted_ = true;
    if (accountReady_) StartInterstitialLoad();
}

void AdNetwork::StartInterstitialLoad() {
    // Does nothing if a creative is in hand, one is already loading, or the fill excludes the
    // format, so repeated requests never start a second load.
    if (interstitial_ || interstitialLoad_ || !Serves(AdFormat::Interstitial)) return;
    interstitialLoad_ = assets::Catalogue::Current().LoadPathAsync<InterstitialCreatives>(kAdSetupFile);
}

void AdNetwork::StartRewardedLoad() {
    // The game does not ask for this load: it starts when the account is ready and again after
    // each clip is closed or fails to show.
    if (rewarded_ || rewardedLoad_ || !Serves(AdFormat::Rewarded)) return;
    rewardedLoad_ = assets::Catalogue::Current().LoadPathAsync<RewardedCreatives>(kAdSetupFile);
}

void AdNetwork::StartBannerLoad() {
    // Serves is true for Failing, so that case needs its own test here.
    if (!Serves(AdFormat::Banner) || fill_ == AdFill::Failing) {
        bannerWanted_ = false;
        const std::string reason = fill_ == AdFill::Failing ? "the network did not answer" : "no banner to serve";
        Post([reason](AdListener& listener) { listener.OnBannerAdLoadFailed(reason); });
        return;
    }
    if (banner_) {
        // Creatives are kept once loaded; a new banner shows the next one. A pack may have
        // been installed since the last.
        ++nextBanner_;
        // The redraw below still uses the previous answer about packs; PollLoads redraws once the
        // new one arrives.
        QueryBannerPacks();
        UpdateLayer();
        Post([](AdListener& listener) { listener.OnBannerAdLoaded(); });
        return;
    }
    // A load already under way answers this request as well.
    if (!bannerLoad_) bannerLoad_ = assets::Catalogue::Current().LoadPathAsync<BannerCreatives>(kAdSetupFile);
}

bool AdNetwork::IsInterstitialReady() const {
    return IsInitialized() && interstitial_ && Serves(AdFormat::Interstitial) && !Paced() && !showing_ &&
           !pendingShow_;
}

Operation<AdOutcome> AdNetwork::Refuse(AdFormat format, std::string reason) {
    // The refusal is reported twice: as a queued event for the listener and as an operation that
    // has already failed when the caller gets it. An ad on screen or pending is left alone.
    Post([format, reason](AdListener& l) { l.OnAdShowFailed(format, reason); });
    CompletionSource<AdOutcome> refused;
    refused.SetError("the " + std::string(AdFormatName(format)) + " was not shown: " + reason);
    return refused.GetOperation();
}

Operation<AdOutcome> AdNetwork::Accept(AdFormat format) {
    pendingShow_ = format;
    // Clears a stop request left from an earlier ad, which would otherwise close this one as soon
    // as it could.
    closeRequested_ = false;
    show_.emplace();
    show_->OnStopRequested([this] {
        // Before opening, a stop withdraws the show and keeps the creative for another time. After
        // opening it is remembered: a rewarded clip closes at once, an interstitial when its
        // countdown ends, through Tick.
        if (pendingShow_) {
            // Called off before it opened.
            pendingShow_.reset();
            if (show_) show_->SetStopped();
            show_.reset();
            return;
        }
        closeRequested_ = true;
        if (CanClose()) Close();
    });
    return show_->GetOperation();
}

Operation<AdOutcome> AdNetwork::ShowInterstitial() {
    Note("ShowInterstitial");
    if (showing_ || pendingShow_) return Refuse(AdFormat::Interstitial, "another ad is showing");
    if (!IsInterstitialReady()) {
        // Pacing is given as the reason only when an interstitial is loaded; otherwise the missing
        // ad is the reason.
        return Refuse(AdFormat::Interstitial, interstitial_ && Paced() ? "held back by pacing" : "no interstitial is ready");
    }
    return Accept(AdFormat::Interstitial);
}

bool AdNetwork::IsRewardedVideoAvailable() const {
    // Unlike interstitials, rewarded clips are not paced.
    return IsInitialized() && rewarded_ && Serves(AdFormat::Rewarded) && !showing_ && !pendingShow_;
}

Operation<AdOutcome> AdNetwork::ShowRewardedVideo() {
    Note("ShowRewardedVideo");
    if (showing_ || pendingShow_) return Refuse(AdFormat::Rewarded, "another ad is showing");
    if (!IsRewardedVideoAvailable()) return Refuse(AdFormat::Rewarded, "no rewarded clip is available");
    return Accept(AdFormat::Rewarded);
}

void AdNetwork::LoadBanner(BannerSize size, BannerPosition position) {
    Note("LoadBanner " + std::to_string(static_cast<int>(size.width)) + "x" +
         std::to_string(static_cast<int>(size.height)) + (position == BannerPosition::Top ? " top" : " bottom"));
    bannerSize_ = size;
    bannerPosition_ = position;
    if (!IsInitialized()) {
        Post([](AdListener& l) { l.OnBannerAdLoadFailed("the client is not initialised"); });
        return;
    }
    bannerWanted_ = true;
    if (accountReady_) StartBannerLoad();
}

void AdNetwork::DestroyBanner() {
    Note("DestroyBanner");
    // The loaded creatives stay, so a later LoadBanner can show the next picture without loading.
    // A load still under way finishes without telling the listener.
    bannerWanted_ = false;
    UpdateLayer();
}

void AdNetwork::OnApplicationPause(bool paused) {
    Note(paused ? "OnApplicationPause true" : "OnApplicationPause false");
    // Stops the clocks in Tick; loads, opening, closing and events go on.
    appPaused_ = paused;
}

void AdNetwork::SetClientSideCallbacks(bool on) {
    Note(on ? "SetClientSideCallbacks true" : "SetClientSideCallbacks false");
    // Governs only the separate reward event. The closed event and the operation's outcome carry
    // the reward either way.
    clientSideCallbacks_ = on;
}

void AdNetwork::SetListener(AdListener* listener) {
    Note(listener ? "SetListener" : "SetListener none");
    // The listener is not owned and must stay alive while it is set. Events delivered while there
    // is none are dropped.
    listener_ = listener;
}

// --- on screen -------------------------------------------------------------------------------

std::optional<AdFormat> AdNetwork::Showing() const { return showing_; }

const std::string& AdNetwork::ShownBannerPicture() const { return shownBanner_; }

bool AdNetwork::BannerShown() const {
    const AdLayer* layer = layer_.Get();
    return layer && layer->BannerVisible();
}

bool AdNetwork::CanClose() const {
    if (!showing_) return false;
    // A rewarded clip can be left at any moment, at the price of the reward; an interstitial must
    // first run down its countdown.
    return *showing_ == AdFormat::Rewarded || countdown_ <= 0;
}

void AdNetwork::Close() {
    // A close that comes too early is ignored, not remembered, unlike a stop request on the
    // operation.
    if (!CanClose()) return;
    Note("Close");
    CloseShowing();
}

void AdNetwork::Open(AdFormat format) {
    // OpenPending has made sure that the creatives of this format are loaded; the list must hold
    // at least one picture. This is a reference into them, so it may not be used after the reset
    // below.
    const std::vector<assets::SpritePtr>& sprites =
        format == AdFormat::Interstitial ? interstitial_->sprites : rewarded_->sprites;
    showing_ = format;
    shownSeconds_ = 0;
    rewardEarned_ = false;
    if (format == AdFormat::Interstitial) {
        // The counter runs on across loads: with three pictures, a count of 4 picks index 1. The
        // copy in showingSprite_ keeps the picture when the creatives are let go.
        showingSprite_ = sprites[nextInterstitial_++ % sprites.size()];
        countdown_ = setup_.interstitialCloseAfterSeconds;
        // Pacing counts from the opening, so the time an ad stays up is part of the interval.
        lastInterstitialAt_ = playSeconds_;
        // An interstitial is used up by opening; another one needs a new LoadInterstitial.
        // Rewarded creatives stay, because UpdateLayer steps through their frames.
        interstitial_.reset();
    } else {
        showingSprite_ = sprites.front();
        countdown_ = setup_.rewardedSeconds;
    }
    HoldGame(true);
    EnsureLayer();
    if (AdLayer* layer = layer_.Get()) layer->ShowFullScreen(showingSprite_, format == AdFormat::Rewarded);
    UpdateLayer();
    if (format == AdFormat::Interstitial) {
        Post([](AdListener& l) { l.OnInterstitialAdOpened(); });
    } else {
        Post([](AdListener& l) { l.OnRewardedVideoAdOpened(); });
    }
}

void AdNetwork::CloseShowing() {
    const AdFormat format = *showing_;
    showing_.reset();
    showingSprite_.reset();
    if (AdLayer* layer = layer_.Get()) layer->HideFullScreen();
    // Released before the result is set, so whoever waits on the show finds the pause and the
    // volume already restored.
    HoldGame(false);
    if (show_) show_->SetResult(format == AdFormat::Rewarded && rewardEarned_ ? AdOutcome::Rewarded : AdOutcome::Closed);
    show_.reset();
    if (format == AdFormat::Interstitial) {
        Post([](AdListener& l) { l.OnInterstitialAdClosed(); });
    } else {
        // The next clip is the network's business: it keeps one ready.
        rewarded_.reset();
        // Must follow the reset above, since StartRewardedLoad returns at once while a clip is in
        // hand.
        StartRewardedLoad();
        const bool rewarded = rewardEarned_;
        Post([rewarded](AdListener& l) { l.OnRewardedVideoAdClosed(rewarded); });
    }
}

void AdNetwork::OpenPending() {
    // While stallShows is set the request stays pending and can still be called off.
    if (!pendingShow_ || stallShows) return;
    const AdFormat format = *pendingShow_;
    pendingShow_.reset();
    const bool loaded = format == AdFormat::Interstitial ? interstitial_ != nullptr : rewarded_ != nullptr;
    if (fill_ == AdFill::Failing || !loaded) {
        // A failed show uses the creative up, as a real network's does.
        if (format == AdFormat::Interstitial) {
            interstitial_.reset();
        } else {
            rewarded_.reset();
            StartRewardedLoad();
        }
        Post([format](AdListener& l) { l.OnAdShowFailed(format, "the ad could not be shown"); });
        if (show_) show_->SetError("the " + std::string(AdFormatName(format)) + " could not be shown");
        show_.reset();
        return;
    }
    Open(format);
}

void AdNetwork::UpdateLayer() {
    AdLayer* layer = layer_.Get();
    if (!layer) return;
    const std::optional<std::size_t> servable = banner_ ? ServableBanner() : std::nullopt;
    shownBanner_.clear();
    if (bannerWanted_ && servable) {
        // Paths and sprites share their index, but the path list may be shorter, in which case the
        // picture shows and its name stays empty.
        if (*servable < banner_->setup.banners.size()) shownBanner_ = banner_->setup.banners[*servable];
        const auto& sprite = banner_->sprites[*servable];
        layer->ShowBanner(sprite, bannerSize_.width, bannerSize_.height, bannerPosition_ == BannerPosition::Top);
    } else if (layer->BannerVisible()) {
        layer->HideBanner();
    }
    if (!showing_) return;
    const bool rewarded = *showing_ == AdFormat::Rewarded;
    if (rewarded && rewarded_ && !rewarded_->sprites.empty()) {
        // The lower bound keeps a zero or negative rate from giving a negative frame number.
        const double fps = std::max(setup_.rewardedFramesPerSecond, 0.001);
        // The clip loops: at 10 frames a second with 25 frames, 3.25 seconds gives frame 32, which
        // wraps round to 7.
        const auto frame = static_cast<std::size_t>(shownSeconds_ * fps) % rewarded_->sprites.size();
        layer->SetFullScreenPicture(rewarded_->sprites[frame]);
    }
    // Rounded up, so 4.2 reads as 5 and 0 appears only when the countdown is really over, the
    // moment an interstitial may close.
    layer->SetCountdown(static_cast<int>(std::ceil(countdown_)), rewarded, rewardEarned_, CanClose());
}

void AdNetwork::QueryBannerPacks() {
    // One query at a time; banners that promote no pack need none.
    if (!banner_ || banner_->setup.bannerPacks.empty() || packQuery_) return;
    std::vector<std::string> packs;
    for (const auto& [path, pack] : banner_->setup.bannerPacks) packs.push_back(pack);
    packQuery_ = assets::AssetPacks::GetPackStates(std::move(packs));
}

std::optional<std::size_t> AdNetwork::ServableBanner() const {
    const std::size_t count = banner_->sprites.size();
    const std::vector<std::string>& paths = banner_->setup.banners;
    for (std::size_t k = 0; k < count; ++k) {
        // Goes once round the list from nextBanner_: with three banners and a count of 4 the order
        // is 1, 2, 0.
        const std::size_t i = (nextBanner_ + k) % count;
        const auto promoted = i < paths.size() ? banner_->setup.bannerPacks.find(paths[i]) : banner_->setup.bannerPacks.end();
        // A banner that promotes a pack is passed over if that pack is installed, and also until
        // the first answer is in. Banners without a pack can show at once. If none is left,
        // UpdateLayer hides the strip.
        if (promoted != banner_->setup.bannerPacks.end() && (!packsKnown_ || installedPacks_.count(promoted->second)))
            continue;
        return i;
    }
    return std::nullopt;
}

void AdNetwork::HoldGame(bool held) {
    // A second hold must not get through: it would save the ad's own pause and the lowered volume
    // as the state to go back to.
    if (held == gameHeld_) return;
    gameHeld_ = held;
    // A holdGame callback replaces the built-in pause and ducking altogether.
    if (holdGame) {
        holdGame(held);
        return;
    }
    // The scene stands under the ad (its objects, waits, tweens and sources, which hold their
    // sound); what runs always (the ad layer, the persistent services) goes on. What still
    // sounds is ducked.
    if (Engine* engine = Engine::TryCurrent()) {
        if (held) {
            pausedBefore_ = engine->IsPaused();
            // The count tells on release whether a scene was loaded meanwhile: 3 at the hold and 4
            // at the release means the old pause is not brought back.
            loadsAtHold_ = engine->SceneLoadCount();
            engine->SetPaused(true);
        } else {
            // A scene loaded under the ad starts unpaused, whatever stood before.
            engine->SetPaused(pausedBefore_ && engine->SceneLoadCount() == loadsAtHold_);
        }
    }
    if (audio::AudioSystem* audio = audio::AudioSystem::Current()) {
        audio::Mixer& mixer = audio->GetMixer();
        if (held) {
            // Saved so that the release can restore the exact value: 0.8 goes down to 0.12 and
            // back to 0.8.
            duckedFrom_ = mixer.MasterVolume();
            mixer.SetMasterVolume(duckedFrom_ * kDuckedVolume);
        } else {
            mixer.SetMasterVolume(duckedFrom_);
        }
    }
}

void AdNetwork::KeepGameHeld() {
    // A scene load ends the engine's pause, and the song scene loads under the interstitial of
    // a free-play start: the new scene must stand too until the ad closes.
    if (!gameHeld_ || holdGame) return;
    // Pauses the engine directly, not through HoldGame, so the pause state and volume saved at the
    // opening stay as they are.
    if (Engine* engine = Engine::TryCurrent(); engine && !engine->IsPaused()) engine->SetPaused(true);
}

// --- the step --------------------------------------------------------------------------------

void AdNetwork::PollLoads() {
    // A headless run that waits for background work gets the same frames on every machine.
    if (const Engine* engine = Engine::TryCurrent(); engine && engine->WaitsForBackgroundWork()) {
        // Covers only loads already started; those begun further down in this pass are waited for
        // on the next tick.
        for (const assets::LoadHandleBase* handle :
             {static_cast<const assets::LoadHandleBase*>(account_.get()), static_cast<const assets::LoadHandleBase*>(interstitialLoad_.get()),
              static_cast<const assets::LoadHandleBase*>(rewardedLoad_.get()), static_cast<const assets::LoadHandleBase*>(bannerLoad_.get())}) {
            if (handle) handle->Wait();
        }
    }
    if (account_ && account_->IsDone()) {
        if (account_->Failed()) {
            accountFailed_ = true;
            Log::Warning("Ads: cannot read the ad setup: " + account_->Error());
        } else {
            setup_ = account_->Result()->setup;
            // The key of either platform is accepted, whichever one this runs on.
            if (appKey_ != setup_.appKeyAndroid && appKey_ != setup_.appKeyIos) {
                accountFailed_ = true;
                Log::Warning("Ads: the application key \"" + appKey_ + "\" is not one of this content's ad setup");
            }
        }
        account_.reset();
        accountReady_ = !accountFailed_;
        if (accountReady_) {
            // Starts what was asked for while the setup was loading.
            if (interstitialWanted_) StartInterstitialLoad();
            StartRewardedLoad();
            if (bannerWanted_) StartBannerLoad();
        } else if (bannerWanted_) {
            bannerWanted_ = false;
            Post([](AdListener& l) { l.OnBannerAdLoadFailed("the client could not initialise"); });
        }
    }
    if (interstitialLoad_ && interstitialLoad_->IsDone()) {
        if (interstitialLoad_->Failed()) Log::Warning("Ads: " + interstitialLoad_->Error());
        else interstitial_ = interstitialLoad_->Result();
        // Freed after a failure too, so that a later LoadInterstitial can try again.
        interstitialLoad_.reset();
    }
    if (rewardedLoad_ && rewardedLoad_->IsDone()) {
        if (rewardedLoad_->Failed()) Log::Warning("Ads: " + rewardedLoad_->Error());
        else rewarded_ = rewardedLoad_->Result();
        rewardedLoad_.reset();
    }
    if (bannerLoad_ && bannerLoad_->IsDone()) {
        if (bannerLoad_->Failed()) {
            const std::string reason = bannerLoad_->Error();
            Log::Warning("Ads: " + reason);
            // DestroyBanner may have been called during the load, and then the listener hears
            // nothing of it.
            if (bannerWanted_) Post([reason](AdListener& l) { l.OnBannerAdLoadFailed(reason); });
            bannerWanted_ = false;
        } else {
            banner_ = bannerLoad_->Result();
            if (bannerWanted_) Post([](AdListener& l) { l.OnBannerAdLoaded(); });
            QueryBannerPacks();
            UpdateLayer();
        }
        bannerLoad_.reset();
    }
    if (packQuery_) {
        // As the loads above: a headless run that waits for background work sees the answer at once.
        if (const Engine* engine = Engine::TryCurrent(); engine && engine->WaitsForBackgroundWork()) {
            while (!packQuery_->IsDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (packQuery_ && packQuery_->IsDone()) {
        // Rebuilt from each answer, so a pack that is no longer installed makes its banner
        // servable again.
        installedPacks_.clear();
        for (const assets::PackState& state : packQuery_->States()) {
            if (state.status == assets::PackStatus::Completed) installedPacks_.insert(state.name);
        }
        packsKnown_ = true;
        packQuery_.reset();
        UpdateLayer();
    }
}

void AdNetwork::Tick(double seconds) {
    if (!appPaused_) {
        playSeconds_ += seconds;
        if (showing_) {
            shownSeconds_ += seconds;
            // The clocks move before OpenPending runs, so an ad opened in this tick starts with
            // its full countdown.
            countdown_ = std::max(0.0, countdown_ - seconds);
            // The countdown stays at zero while the clip is open, so the flag is what makes the
            // reward come only once.
            if (*showing_ == AdFormat::Rewarded && countdown_ <= 0 && !rewardEarned_) {
                rewardEarned_ = true;
                if (clientSideCallbacks_) Post([](AdListener& l) { l.OnRewardedVideoAdRewarded(); });
            }
        }
    }
    PollLoads();
    OpenPending();
    if (showing_ && closeRequested_ && CanClose()) CloseShowing();
    if (showing_) {
        KeepGameHeld();
        UpdateLayer();
    }
    if (events_.empty()) return;
    delivering_.clear();
    // A handler may call back into the network and post more events. Those go into the emptied
    // queue and wait for the next tick, so the list being walked does not change.
    std::swap(delivering_, events_);
    for (auto& event : delivering_) {
        // Checked for each event, because a handler may remove or replace the listener.
        if (listener_) event(*listener_);
    }
    delivering_.clear();
}

}  // namespace platform::ads
