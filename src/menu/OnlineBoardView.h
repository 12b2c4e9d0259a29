#pragma once

#include <memory>
#include <string>

#include "content/OnlineApi.h"
#include "platform/Component.h"

namespace platform {
class GameObject;
class Text;
namespace web {
class WebRequest;
}
}  // namespace platform

namespace platform::assets {
template <class T>
class LoadHandle;
}

namespace content {
struct ChartHashes;
}

namespace menu {

// The chosen chart's online board in free play, beside the local best: the top ten and the
// player's place. The chart's hash is read on a catalogue worker and the board fetched on a
// thread of its own; the view looks at both once a frame and never waits. Offline, it is empty.
class OnlineBoardView : public platform::Component {
public:
    // Over the bundle's picture: a dark box, shown only while online, holding a title, ranks 1-5
    // and 6-10 side by side, and the player's own place.
    platform::GameObject* box = nullptr;
    platform::Text* titleText = nullptr;
    platform::Text* firstColumn = nullptr;
    platform::Text* secondColumn = nullptr;
    platform::Text* playerText = nullptr;
    platform::Text* messageText = nullptr;  // in place of the columns: loading, or why there is no board

    // Free play chose a song and difficulty: the board of that chart replaces the one shown.
    void Show(const std::string& asset, int difficulty);

protected:
    void OnFrame() override;

private:
    void Say(const std::string& text);
    void ShowBoard(const content::OnlineBoard& board);
    std::string asset_;
    int difficulty_ = 0;
    float rate_ = 1.0f;  // the music rate the board shown is of
    std::shared_ptr<platform::assets::LoadHandle<content::ChartHashes>> hashes_;
    std::shared_ptr<platform::web::WebRequest> board_;
};

// The board as the view writes it: ranks 1-5 and 6-10 (names cut to fit), and the player's
// place ("You: #14, 300"; empty when the player is in the top ten or has no verified run).
struct OnlineBoardTexts {
    std::string firstColumn;
    std::string secondColumn;
    std::string player;
};
OnlineBoardTexts MakeOnlineBoardTexts(const content::OnlineBoard& board, const std::string& playerName);

}  // namespace menu
