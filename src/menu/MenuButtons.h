#pragma once

// The small view components of the menu's lists: they hold what an entry shows and find it
// inside their own object when made, so a copy of a template never points into the template.

#include <string>

#include "platform/Component.h"

namespace platform {
class Button;
class GameObject;
class Image;
class Text;
}  // namespace platform

namespace menu {

// One bundle entry of the free-play list. Children: "Name" and "Count" labels, and "Selected",
// the ring shown while the entry is the chosen one.
class BundleButtonV2 : public platform::Component {
public:
    BundleButtonV2() = default;
    BundleButtonV2(const BundleButtonV2& other) : Component(other), bundleID(other.bundleID) {}

    platform::Image* background = nullptr;
    platform::Button* button = nullptr;
    platform::Text* bundleNameText = nullptr;
    platform::Text* songsAmountText = nullptr;
    platform::GameObject* selectedMark = nullptr;
    int bundleID = 0;

    // Finds the parts inside its own object; done when made, and again by whoever fills a
    // copy made inside a hidden panel (whose OnCreate waits until the panel shows).
    void Bind();

protected:
    void OnCreate() override { Bind(); }
};

// One song entry of the free-play list. Children: "Name", "Character" labels, a "Cover" image
// and "Selected", the ring shown while the entry is the chosen one.
class SongButtonV2 : public platform::Component {
public:
    SongButtonV2() = default;
    SongButtonV2(const SongButtonV2& other) : Component(other), songID(other.songID) {}

    platform::Image* background = nullptr;
    platform::Button* button = nullptr;
    platform::Text* songNameText = nullptr;
    platform::Text* characterNameText = nullptr;
    platform::Image* coverArtImage = nullptr;
    platform::GameObject* selectedMark = nullptr;
    int songID = 0;

    // Finds the parts inside its own object; done when made, and again by whoever fills a
    // copy made inside a hidden panel (whose OnCreate waits until the panel shows).
    void Bind();

protected:
    void OnCreate() override { Bind(); }
};

// One difficulty button; its label ("Label" child) carries the chart's coloured name.
class BtnDifficulty : public platform::Component {
public:
    BtnDifficulty() = default;
    BtnDifficulty(const BtnDifficulty& other) : Component(other), ID(other.ID) {}

    int ID = 0;
    platform::Text* txtDiff = nullptr;
    platform::Button* button = nullptr;

    // Finds the parts inside its own object; done when made, and again by whoever fills a
    // copy made inside a hidden panel (whose OnCreate waits until the panel shows).
    void Bind();

protected:
    void OnCreate() override { Bind(); }
};

// A week's picture button, as an add-on list would show it. Holds views only.
class StoryBundleButton : public platform::Component {
public:
    StoryBundleButton() = default;
    StoryBundleButton(const StoryBundleButton& other) : Component(other) {}

    platform::Image* background = nullptr;
    platform::Button* button = nullptr;

    // Finds the parts inside its own object; done when made, and again by whoever fills a
    // copy made inside a hidden panel (whose OnCreate waits until the panel shows).
    void Bind();

protected:
    void OnCreate() override { Bind(); }
};

// One entry of an add-on list. Holds views only.
class ModItem : public platform::Component {
public:
    ModItem() = default;
    ModItem(const ModItem& other) : Component(other), ModBucketName(other.ModBucketName) {}

    platform::Image* Background = nullptr;
    platform::Text* Modname = nullptr;
    platform::Button* SubButton = nullptr;
    platform::Button* UnsubButton = nullptr;
    platform::GameObject* DownloadArea = nullptr;
    platform::Image* ProgressBar = nullptr;
    platform::Text* txtPercent = nullptr;
    std::string ModBucketName;

    // Finds the parts inside its own object; done when made, and again by whoever fills a
    // copy made inside a hidden panel (whose OnCreate waits until the panel shows).
    void Bind();

protected:
    void OnCreate() override { Bind(); }
};

}  // namespace menu
