/*
 * Opens the game's SDL window and turns SDL's event stream into the engine's own input events.
 * PumpEvents and PollBetweenFrames differ only in how they prepare the queue; both then drain SDL
 * through ReadSystemEvents, which passes each event to Translate. Translate queues an engine
 * event, stores a dropped path, discards the event or hands it to the event source. Positions
 * leave here in pixels, whichever unit SDL reported them in. The finger table lives across calls,
 * so a touch keeps one pointer number from press to lift.
 */
#include "platform/render/Window.h"

#include <SDL.h>

#include <string>
#include <utility>

#include "platform/Clock.h"
#include "platform/render/SdlSupport.h"
#include "platform/render/WindowManagerCheck.h"

namespace platform::render {

Window::Window(const WindowSettings& settings) {
    // SDL counts subsystem starts, so this one needs exactly one matching quit: in the destructor,
    // or below when the window fails to open.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        detail::ThrowSdlError("Cannot start SDL video");
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN;
    SizeI size = settings.size;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED;
    if (settings.mode == WindowMode::Fullscreen) {
        SDL_DisplayMode desktop{};
        // The desktop size is asked for only when no window manager runs. If that query fails, the
        // usual full-screen request below is used after all.
        if (!WindowManagerRunning() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
            // Nobody would grant full screen: a borderless window over the whole display is
            // what the player gets instead, and its size is the one SDL reports.
            flags |= SDL_WINDOW_BORDERLESS;
            // On a 1920x1080 display the default 1280x720 is replaced by 1920x1080, and the corner
            // goes to 0,0 in place of centring, so the window covers the display exactly.
            size = {desktop.w, desktop.h};
            x = y = 0;
            fullscreenNote_ = "no window manager: full screen as a borderless window of " + std::to_string(desktop.w) +
                              "x" + std::to_string(desktop.h);
        } else {
            flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        }
    }
    window_ = SDL_CreateWindow(settings.title.c_str(), x, y, size.width, size.height, flags);
    if (window_ == nullptr) {
        // A constructor that throws never gets its destructor run, so the video start has to be
        // undone here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        detail::ThrowSdlError("Cannot open the window");
    }
}

Window::~Window() {
    // The window belongs to the video subsystem and must go before it.
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::RefreshRateHz() const {
    SDL_DisplayMode mode{};
    // Looked up on each call, so the answer follows the window when it is moved to another
    // display.
    const int display = SDL_GetWindowDisplayIndex(window_);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return 0;
    return mode.refresh_rate;
}

SizeI Window::SizeInPixels() const {
    SizeI size;
    SDL_GetWindowSizeInPixels(window_, &size.width, &size.height);
    return size;
}

void Window::PumpEvents() {
    // The frame has to begin before SDL is read, so that what is read counts towards this frame.
    queue_.BeginFrame(platform::CurrentClock().NowSeconds());
    ReadSystemEvents();
}

void Window::PollBetweenFrames() {
    // Must come before the read: it directs the events that follow to the next frame.
    queue_.HoldForNextFrame();
    ReadSystemEvents();
}

void Window::ReadSystemEvents() {
    // Pumping moves the system's input into SDL's queue. SDL_PeepEvents below does not pump by
    // itself, so the loop gathers no newer system input under a time already taken.
    SDL_PumpEvents();
    // Everything this pump read arrived since the last one: it is stamped with the pump's time,
    // which the pumps between frames keep within about a millisecond of the press.
    queue_.SetArrivalSeconds(platform::CurrentClock().NowSeconds());
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        Translate(event);
    }
}

// The exchange leaves the member empty, so each path is handed out once.
std::vector<std::string> Window::TakeDroppedFiles() { return std::exchange(droppedFiles_, {}); }

std::optional<int> Window::FindFinger(std::int64_t fingerId) const {
    for (int slot = 0; slot < kMaxFingers; ++slot) {
        // A free slot holds no value and so equals no finger id, not even 0.
        if (fingers_[slot] == fingerId) {
            return slot;
        }
    }
    return std::nullopt;
}

// Mouse positions come in window coordinates, which differ from pixels on high-density screens.
Vector2 Window::ToPixels(float windowX, float windowY) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    const SizeI pixels = SizeInPixels();
    // A window 1280 wide drawn with 2560 pixels gives 2, so x = 100 becomes 200. A zero window
    // size would divide by zero and counts as scale 1.
    const float sx = w > 0 ? static_cast<float>(pixels.width) / w : 1.0f;
    const float sy = h > 0 ? static_cast<float>(pixels.height) / h : 1.0f;
    return {windowX * sx, windowY * sy};
}

void Window::Translate(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: {
            InputEvent quit;
            quit.type = InputEventType::QuitRequested;
            queue_.Add(quit);
            break;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            const SDL_Keycode code = event.key.keysym.sym;
            InputEvent key = KeyEvent(event.type == SDL_KEYDOWN ? InputEventType::KeyDown : InputEventType::KeyUp,
                                      KeyFromKeycode(code), code);
            key.repeat = event.key.repeat != 0;
            const Uint16 mod = event.key.keysym.mod;
            // KMOD_CTRL and KMOD_SHIFT each cover the left and right key; other modifiers are not
            // passed on.
            key.modifiers = static_cast<std::uint8_t>(((mod & KMOD_CTRL) ? kModifierCtrl : 0) |
                                                      ((mod & KMOD_SHIFT) ? kModifierShift : 0));
            queue_.Add(key);
            break;
        }
        case SDL_TEXTINPUT:
            queue_.Add(TextEvent(event.text.text));
            break;
        // Only the left button acts as a pointer. Other buttons end here too and do not reach the
        // event source.
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touches arrive on their own as finger events; SDL's mouse copies of them are dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                queue_.Add(PointerEvent(
                    event.type == SDL_MOUSEBUTTONDOWN ? InputEventType::PointerDown : InputEventType::PointerUp,
                    kMousePointerId, ToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y))));
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID) {
                queue_.Add(PointerEvent(InputEventType::PointerMove, kMousePointerId,
                                        ToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y))));
            }
            break;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which != SDL_TOUCH_MOUSEID) {
                // With "natural" scrolling SDL reports the wheel reversed and marks it flipped; -1
                // turns it back, so a flipped -1 counts as 1.
                const float flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                queue_.Add(ScrollEvent(ToPixels(static_cast<float>(event.wheel.mouseX), static_cast<float>(event.wheel.mouseY)),
                                       {event.wheel.preciseX * flip, event.wheel.preciseY * flip}));
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            std::optional<int> slot = FindFinger(event.tfinger.fingerId);
            if (event.type == SDL_FINGERDOWN && !slot) {
                // Takes the lowest free slot; the loop ends as soon as one is found.
                for (int i = 0; i < kMaxFingers && !slot; ++i) {
                    if (!fingers_[i]) {
                        slot = i;
                    }
                }
                if (slot) {
                    fingers_[*slot] = event.tfinger.fingerId;
                }
            }
            // Without a slot the finger was never taken on. Only a press claims one, so its moves
            // and lift stay ignored even if a slot frees up meanwhile.
            if (!slot) {
                break;
            }
            const SizeI pixels = SizeInPixels();
            const InputEventType type = event.type == SDL_FINGERDOWN   ? InputEventType::PointerDown
                                        : event.type == SDL_FINGERUP ? InputEventType::PointerUp
                                                                     : InputEventType::PointerMove;
            // SDL gives touches as shares of the window, so x = 0.5 at 1920 pixels is 960.
            // ToPixels is not used, as these are not window coordinates.
            queue_.Add(PointerEvent(type, *slot + 1,
                                    {event.tfinger.x * static_cast<float>(pixels.width),
                                     event.tfinger.y * static_cast<float>(pixels.height)}));
            if (event.type == SDL_FINGERUP) {
                // Freed only on the lift; the next finger down may then reuse this pointer number.
                fingers_[*slot].reset();
            }
            break;
        }
        case SDL_APP_WILLENTERBACKGROUND:
        case SDL_APP_DIDENTERFOREGROUND: {
            InputEvent app;
            app.type = event.type == SDL_APP_WILLENTERBACKGROUND ? InputEventType::AppPaused : InputEventType::AppResumed;
            queue_.Add(app);
            break;
        }
        case SDL_WINDOWEVENT:
            // SDL also reports "restored" when a maximised window returns to normal size, so
            // AppResumed can come without an AppPaused before it.
            if (event.window.event == SDL_WINDOWEVENT_MINIMIZED || event.window.event == SDL_WINDOWEVENT_RESTORED) {
                InputEvent app;
                app.type = event.window.event == SDL_WINDOWEVENT_MINIMIZED ? InputEventType::AppPaused
                                                                           : InputEventType::AppResumed;
                queue_.Add(app);
            }
            // SDL sends this for resizes by the player and by program calls alike. Its data is in
            // window coordinates, hence the conversion.
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                InputEvent resized;
                resized.type = InputEventType::WindowResized;
                const Vector2 pixels =
                    ToPixels(static_cast<float>(event.window.data1), static_cast<float>(event.window.data2));
                resized.size = {static_cast<int>(pixels.x), static_cast<int>(pixels.y)};
                queue_.Add(resized);
            }
            break;
        case SDL_DROPFILE:
            if (event.drop.file) {
                // The path is copied before the free, because SDL leaves the string to the
                // receiver to release.
                droppedFiles_.emplace_back(event.drop.file);
                SDL_free(event.drop.file);
            }
            break;
        case SDL_DROPTEXT:
            SDL_free(event.drop.file);  // dragged text is no file to import
            break;
        default:
            // The source adds to the same queue, so its events keep their place among the window's
            // own.
            if (source_) source_->Translate(event, queue_);
            break;
    }
}

}  // namespace platform::render
