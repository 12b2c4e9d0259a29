/*
 * Keeps a menu's selection and moves it with queued actions instead of at the moment of the key
 * press. Push fills a small ring; RunActions takes one action from it, walks the UI afresh, lets
 * Refresh bring the selection into the top scope and then acts on the control found. A direction
 * is offered to the selected control first, then to the scope's own links, and last to Neighbour,
 * which goes by screen position. A newly chosen control goes through SetSelected, which records it
 * in the scope and tells the listeners.
 */
#include "platform/ui/Navigation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/StaticReset.h"
#include "platform/ui/FocusScope.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UiSystem.h"

namespace platform::Navigation {
namespace {

struct Queued {
    NavAction action = NavAction::Confirm;
    bool reveal = false;  // only shows where the selection is
};

struct Hold {
    Ref<Component> holder;
    std::function<bool()> held;
};

struct State {
    std::array<Queued, 8> queue{};
    std::size_t head = 0;
    std::size_t count = 0;
    Ref<PointerTarget> selected;
    Ref<FocusScope> top;
    bool outline = false;
    std::vector<Hold> holds;
};

State& S() {
    static State state;
    return state;
}

const StaticResetRegistration kResetNavigation{[] { Reset(); }};

const NavTarget* Find(std::span<const NavTarget> targets, const PointerTarget* target) {
    if (!target) return nullptr;
    for (const NavTarget& entry : targets) {
        if (entry.target == target) return &entry;
    }
    return nullptr;
}

// Also demands the scope, so a control still drawn in a panel under the top one is not accepted.
const NavTarget* FindIn(std::span<const NavTarget> targets, const PointerTarget* target, const FocusScope* scope) {
    const NavTarget* entry = Find(targets, target);
    return entry && entry->scope == scope ? entry : nullptr;
}

Vector2 Centre(const render::RectF& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// The gap between two spans (0 when they overlap).
float Gap(float aStart, float aEnd, float bStart, float bEnd) { return std::max(0.0f, std::max(aStart, bStart) - std::min(aEnd, bEnd)); }

void Guard(PointerTarget* target, const char* what, auto&& call) {
    if (Engine* engine = Engine::TryCurrent()) engine->Guard(target, what, call);
    else call();
}

// Starts at the selected object itself, so a listener on the control is told as well as those on
// its ancestors.
void Announce(PointerTarget* target) {
    if (!target) return;
    GameObject& selected = target->gameObject();
    for (Transform* t = &selected.transform; t; t = t->Parent()) {
        if (auto* listener = t->gameObject().GetComponent<SelectionListener>()) listener->OnDescendantSelected(selected);
    }
}

void SetSelected(PointerTarget* target) {
    State& s = S();
    if (s.selected == target) return;
    // Stored before Announce, so a listener that asks for Selected() gets the new control.
    s.selected = target;
    if (FocusScope* top = s.top.Get()) top->lastSelected = target;
    Announce(target);
}

// Whether `entry` lies wholly outside its list's mask. Such an entry is reached only from the
// same list (which then scrolls it into view), never from outside it.
bool HiddenByClip(const NavTarget& entry) {
    if (!entry.clip) return false;
    const render::RectI& c = *entry.clip;
    return entry.rect.Right() <= static_cast<float>(c.x) || entry.rect.x >= static_cast<float>(c.x + c.w) ||
           entry.rect.Bottom() <= static_cast<float>(c.y) || entry.rect.y >= static_cast<float>(c.y + c.h);
}

// Mask rectangles are compared by value, which is how two entries are taken to be in the same
// list.
bool SameClip(const NavTarget& a, const NavTarget& b) {
    return a.clip && b.clip && a.clip->x == b.clip->x && a.clip->y == b.clip->y && a.clip->w == b.clip->w &&
           a.clip->h == b.clip->h;
}

// The nearest control in `action`'s direction that overlaps the current one across it (in its
// beam); else the nearest within 45 degrees of it; at the edge, the one on the far side most in
// line with the current one; failing all, the nearest one that way at all.
const NavTarget* Neighbour(std::span<const NavTarget> targets, const NavTarget& from, NavAction action) {
    const bool vertical = action == NavAction::Up || action == NavAction::Down;
    // Screen y grows downwards, so Down and Right are positive.
    const float sign = action == NavAction::Down || action == NavAction::Right ? 1.0f : -1.0f;
    const Vector2 c = Centre(from.rect);
    const float along = vertical ? c.y : c.x;
    struct Best {
        const NavTarget* entry = nullptr;
        float score = std::numeric_limits<float>::max();
        void Offer(const NavTarget& candidate, float value) {
            if (value < score) score = value, entry = &candidate;
        }
    } beam, ahead, wrap, aside;
    for (const NavTarget& entry : targets) {
        if (entry.scope != from.scope || entry.target == from.target) continue;
        const Vector2 e = Centre(entry.rect);
        const float primary = ((vertical ? e.y : e.x) - along) * sign;
        if (HiddenByClip(entry) && !SameClip(entry, from)) continue;
        const float gap = vertical ? Gap(from.rect.x, from.rect.Right(), entry.rect.x, entry.rect.Right())
                                   : Gap(from.rect.y, from.rect.Bottom(), entry.rect.y, entry.rect.Bottom());
        const float offset = std::abs(vertical ? e.x - c.x : e.y - c.y);
        // With primary 40, gap 10 and offset 20 the score is 40 + 40 + 5 = 85, so a sideways gap
        // costs four times as much as distance. That entry falls in `ahead`, as 10 <= 40; a gap of
        // 60 would put it in `aside`.
        const float score = primary + 4.0f * gap + 0.25f * offset;
        if (primary > 0.5f && gap <= 0.0f) beam.Offer(entry, score);
        else if (primary > 0.5f && gap <= primary) ahead.Offer(entry, score);
        else if (primary > 0.5f) aside.Offer(entry, score);
        // The far side first: the most negative position along the direction, kept in line.
        else if (primary < -0.5f) wrap.Offer(entry, primary + 4.0f * gap + 0.5f * offset);
    }
    // A tier with an entry beats all later ones, whatever the scores. In an aligned column with
    // centres at y 0, 100 and 200, Down from the last finds only `wrap` entries, scoring -200 and
    // -100, so the top one wins.
    for (const Best* tier : {&beam, &ahead, &wrap, &aside}) {
        if (tier->entry) return tier->entry;
    }
    return nullptr;
}

}  // namespace

void Push(NavAction action) {
    State& s = S();
    // A direction while the outline is hidden only shows where the selection is.
    const bool reveal = !s.outline && action != NavAction::Confirm && action != NavAction::Back;
    // Set only once `reveal` is known, or no direction would ever count as revealing. With the
    // outline hidden, two Downs pushed in one frame queue as a reveal and a move.
    s.outline = true;
    if (s.count == s.queue.size()) return;
    // With head 6 and 3 waiting, the new action goes in slot (6 + 3) % 8 = 1.
    s.queue[(s.head + s.count) % s.queue.size()] = {action, reveal};
    ++s.count;
}

// Each call adds an entry, so do not call it every frame. Held drops the entry once the holder is
// gone.
void HoldWhile(Component& holder, std::function<bool()> held) {
    S().holds.push_back({Ref<Component>(&holder), std::move(held)});
}

bool Held() {
    auto& holds = S().holds;
    std::erase_if(holds, [](const Hold& hold) { return !hold.holder.Get(); });
    // A `held` callback must not call HoldWhile: growing the vector would break this loop.
    for (const Hold& hold : holds) {
        if (hold.holder->IsActiveAndEnabled() && hold.held && hold.held()) return true;
    }
    return false;
}

void RunActions() {
    State& s = S();
    if (s.count == 0 || Held()) return;
    // Plain names, not a structured binding: clang 14 cannot capture those in the lambdas below.
    const NavAction action = s.queue[s.head].action;
    const bool reveal = s.queue[s.head].reveal;
    // Taken off before it runs, so an action pushed meanwhile queues behind those left.
    s.head = (s.head + 1) % s.queue.size();
    --s.count;

    const NavFrame frame = UiSystem::CollectNavigables();
    const std::span<const NavTarget> targets = frame.targets;
    Refresh(frame);
    FocusScope* top = s.top.Get();
    const NavTarget* current = Find(targets, s.selected.Get());
    // A reveal ends here, after Refresh has selected something if it could. The action is used up
    // even when there is nothing to act on.
    if (!top || !current || reveal) return;
    switch (action) {
        case NavAction::Confirm:
            Guard(current->target, "OnSubmit", [&] { current->target->OnSubmit(); });
            break;
        case NavAction::Back:
            // Uses Find, not FindIn: the back button may sit in another scope, but it must be
            // among the frame's targets or Back does nothing.
            if (const NavTarget* back = Find(targets, top->BackButton())) {
                PointerTarget* button = back->target;
                Guard(button, "OnSubmit", [&] { button->OnSubmit(); });
            }
            break;
        default: {
            bool used = false;
            Guard(current->target, "OnNavigate", [&] { used = current->target->OnNavigate(action); });
            if (used) break;
            // A link counts only if its control is in this walk and in the top scope; otherwise
            // the choice falls to Neighbour.
            if (const NavTarget* linked = FindIn(targets, top->Linked(*current->target, action), top)) {
                SetSelected(linked->target);
                break;
            }
            if (const NavTarget* next = Neighbour(targets, *current, action)) SetSelected(next->target);
            break;
        }
    }
}

PointerTarget* Selected() { return S().selected.Get(); }
FocusScope* TopScope() { return S().top.Get(); }
bool OutlineShown() { return S().outline; }
bool ShowsFocusOn(const PointerTarget* target) { return target && S().outline && S().selected == target; }

bool Select(PointerTarget* target) {
    const NavFrame frame = UiSystem::CollectNavigables();
    const std::span<const NavTarget> targets = frame.targets;
    // Brings `top` up to date before the test, and so may move the selection even when Select then
    // returns false.
    Refresh(frame);
    if (!FindIn(targets, target, S().top.Get())) return false;
    SetSelected(target);
    return true;
}

void PointerPressed(PointerTarget* target) {
    State& s = S();
    s.outline = false;
    if (!target || !target->Navigable()) return;
    // Only a control of the top panel: the walk that finds it is left for the next action.
    if (FocusScope* top = s.top.Get(); top && target->gameObject().GetComponentInParent<FocusScope>() == top) {
        SetSelected(target);
    }
}

void Refresh(const NavFrame& frame) {
    State& s = S();
    const std::span<const NavTarget> targets = frame.targets;
    FocusScope* top = frame.topScope;
    s.top = top;
    if (!top) {
        // The scope's lastSelected is left alone, so the selection can return to it when that
        // scope is on top again.
        s.selected.Reset();
        return;
    }
    if (FindIn(targets, s.selected.Get(), top)) return;
    const NavTarget* pick = FindIn(targets, top->lastSelected.Get(), top);
    if (!pick) pick = FindIn(targets, top->DefaultSelection(), top);
    if (!pick) {
        // Tops within half a pixel count as one row: of (x 300, y 100.0) and (x 50, y 100.3), the
        // second is picked.
        for (const NavTarget& entry : targets) {
            if (entry.scope != top) continue;
            if (!pick || entry.rect.y < pick->rect.y - 0.5f ||
                (std::abs(entry.rect.y - pick->rect.y) <= 0.5f && entry.rect.x < pick->rect.x))
                pick = &entry;
        }
    }
    // With no pick, this makes SetSelected see no change and return early, which keeps
    // lastSelected from being overwritten with null.
    s.selected.Reset();
    SetSelected(pick ? pick->target : nullptr);
}

// Drops the registered holds too, so a holder that lives on must call HoldWhile again.
void Reset() { S() = State{}; }

}  // namespace platform::Navigation
