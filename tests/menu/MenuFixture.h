/*
 * Runs the menu scene without a window for tests that derive from the fixture. SetUp attaches a
 * headless media backend to the game's engine and registers the scenes, but loads none: a test
 * calls OpenMenu before it touches the menu. From then on it presses controls by object name,
 * steps frames and reads components back. The helpers look objects up afresh on each call, so they
 * see what is active at that moment.
 */
#pragma once

// The menu scene on content, headless on the manual clock, with controls pressed by their
// object names.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "content/LoadingTransition.h"
#include "content/SceneId.h"
#include "menu/MenuV2.h"
#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/media/MediaBackend.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "scenes/Scenes.h"
#include "support/HeadlessGame.h"

namespace menu_test {

inline std::filesystem::path DemoContent() {
    // A variable set to an empty string counts as unset, and the content folder under the working
    // directory is used.
    const char* folder = std::getenv("BEATDUEL_DEMO_CONTENT");
    return folder && *folder ? std::filesystem::path(folder) : std::filesystem::current_path() / "content";
}

class MenuFixture : public ::testing::Test {
protected:
    explicit MenuFixture(std::filesystem::path content = DemoContent()) : content_(std::move(content)) {}

    void SetUp() override {
        platform::media::MediaOptions options;
        options.display = platform::media::Display::Headless;
        media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
        scenes::UseContent(content_);
        scenes::RegisterScenes(game_.engine());
    }
    // The backend was built on the engine inside game_, so it goes while that engine still exists.
    void TearDown() override { media_.reset(); }

    // Draws into a window of another size from now on (a short one clips the lists).
    void UseWindow(platform::render::SizeI size) {
        // The old backend must go first: assigning alone would build the new one while the old was
        // still attached to the same engine.
        media_.reset();
        platform::media::MediaOptions options;
        options.display = platform::media::Display::Headless;
        options.size = size;
        media_ = std::make_unique<platform::media::MediaBackend>(game_.engine(), options);
    }

    // Opens the menu and steps until it has started.
    void OpenMenu() {
        game_.engine().LoadScene(content::BuildIndex(content::SceneId::Menu));
        game_.StepFrames(2);
        // A fatal check leaves only this function, not the test that called it.
        ASSERT_NE(Menu(), nullptr);
        // The main menu slides in first; its buttons answer once it rests.
        ASSERT_TRUE(game_.RunUntil([this] { return !Menu()->PanelsMoving(); }, 120));
    }

    platform::Engine& Engine() { return game_.engine(); }
    void Step(int frames = 1) { game_.StepFrames(frames); }
    menu::MenuV2* Menu() const { return menu::MenuV2::Instance.Get(); }
    // Dereferenced unchecked, so the transition must exist by the time this is called.
    content::LoadingTransition& Transition() const { return *content::LoadingTransition::instance.Get(); }

    platform::GameObject& Object(const std::string& name) {
        platform::GameObject* object = game_.engine().FindObject(name);
        // Throwing fails the test with the name that was missing, and lets the helpers return
        // references.
        if (!object) throw std::runtime_error("no active object \"" + name + "\"");
        return *object;
    }
    template <class T>
    T& Find(const std::string& name) {
        T* component = Object(name).GetComponent<T>();
        if (!component) throw std::runtime_error("no such component on \"" + name + "\"");
        return *component;
    }
    std::string TextOf(const std::string& name) {
        platform::GameObject& object = Object(name);
        // The object's own text wins over a child's, so the name of a button gives the label
        // inside it.
        if (auto* text = object.GetComponent<platform::Text>()) return text->text;
        if (auto* text = object.GetComponentInChildren<platform::Text>()) return text->text;
        throw std::runtime_error("no label on \"" + name + "\"");
    }
    float LocalY(const std::string& name) { return Find<platform::RectTransform>(name).anchoredPosition.y; }

    // A click as the pointer would give it: only a shown, interactable control takes it.
    bool Press(const std::string& name) {
        // A missing control gives false instead of the exception Object throws, so a test can also
        // assert that something can't be pressed.
        platform::GameObject* object = game_.engine().FindObject(name);
        if (!object) return false;
        auto* target = object->GetComponent<platform::PointerTarget>();
        // The click handler is called directly below, past the pointer path, so these conditions
        // have to be checked here.
        if (!target || !target->IsInteractable() || !target->IsActiveAndEnabled()) return false;
        target->OnPointerClick({});
        return true;
    }

    // Declared before media_ and so destroyed after it, which keeps the engine alive for the
    // backend.
    testing_support::HeadlessGame game_{60, testing_support::HeadlessGame::BackgroundWork::Awaited};
    std::unique_ptr<platform::media::MediaBackend> media_;
    std::filesystem::path content_;
};

}  // namespace menu_test
