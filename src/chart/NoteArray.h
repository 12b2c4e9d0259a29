/*
 * Holds a note's numbers in a growable array that starts in three inline slots and moves to one
 * heap block when a fourth number arrives. Element access goes through data(), which picks the
 * heap block if there is one, so heap_, size_ and capacity_ must change together. A note on the
 * heap stays there until a move takes or replaces its storage.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <stdexcept>

#include "chart/Decimal.h"

namespace Vyxora::Json {

// One note as read: time, type, hold length, and any further numbers the chart carried. The
// first three live inside the note, so a chart's notes need no allocation each; a note with
// more numbers (rare) keeps them all on the heap.
class NoteArray {
public:
    static constexpr std::size_t kInline = 3;

    NoteArray() = default;
    NoteArray(std::initializer_list<Decimal> values) {
        for (const Decimal& value : values) push_back(value);
    }
    NoteArray(const NoteArray& other) { *this = other; }
    NoteArray(NoteArray&& other) noexcept { *this = std::move(other); }
    NoteArray& operator=(const NoteArray& other) {
        if (this == &other) return *this;
        // With the size at zero, Grow carries over none of the old numbers. If its allocation
        // throws, this note is left empty.
        size_ = 0;
        if (other.size_ > kInline && other.size_ > capacity_) Grow(other.size_);
        std::copy(other.begin(), other.end(), data());
        size_ = other.size_;
        return *this;
    }
    NoteArray& operator=(NoteArray&& other) noexcept {
        if (this == &other) return *this;
        if (other.heap_) {
            heap_ = std::move(other.heap_);
            capacity_ = other.capacity_;
        } else {
            // Dropping this note's own block is what makes data() return inline_ again.
            heap_.reset();
            capacity_ = kInline;
            std::copy(other.inline_, other.inline_ + other.size_, inline_);
        }
        size_ = other.size_;
        // The source becomes an empty inline note that can be filled again.
        other.size_ = 0;
        other.capacity_ = kInline;
        return *this;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    Decimal* data() { return heap_ ? heap_.get() : inline_; }
    const Decimal* data() const { return heap_ ? heap_.get() : inline_; }
    Decimal* begin() { return data(); }
    Decimal* end() { return data() + size_; }
    const Decimal* begin() const { return data(); }
    const Decimal* end() const { return data() + size_; }
    Decimal& operator[](std::size_t i) { return data()[i]; }
    const Decimal& operator[](std::size_t i) const { return data()[i]; }
    const Decimal& at(std::size_t i) const {
        if (i >= size_) throw std::out_of_range("NoteArray::at");
        return data()[i];
    }
    Decimal& at(std::size_t i) {
        if (i >= size_) throw std::out_of_range("NoteArray::at");
        return data()[i];
    }

    void push_back(const Decimal& value) {
        // Capacity doubles from 3 to 6 to 12.
        if (size_ == capacity_) Grow(capacity_ * 2);
        data()[size_++] = value;
    }

    // Equal numbers in the same order, compared by value as Decimal compares.
    friend bool operator==(const NoteArray& a, const NoteArray& b) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    Decimal inline_[kInline];
    std::unique_ptr<Decimal[]> heap_;
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = kInline;

    // Needs a capacity of at least size_. The new block is filled before heap_ changes, because
    // begin() still reads the old storage.
    void Grow(std::size_t capacity) {
        auto grown = std::make_unique<Decimal[]>(capacity);
        std::copy(begin(), end(), grown.get());
        heap_ = std::move(grown);
        capacity_ = static_cast<std::uint32_t>(capacity);
    }
};

}  // namespace Vyxora::Json
