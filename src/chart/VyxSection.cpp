/*
 * Keeps a section's note objects paired with the raw note arrays of its shared record.
 * Construction wraps array i as Notes[i], and the edit methods change both lists, doing their
 * checks before the first write. ModifyNote pairs the lists by position, whereas RemoveNote looks
 * up the array by value and the object by identity.
 */
#include <algorithm>

#include "chart/ChartError.h"
#include "chart/VyxSong.h"

namespace Vyxora {
namespace {

std::string Where(std::optional<std::size_t> sectionIndex) {
    return sectionIndex ? "section " + std::to_string(*sectionIndex) : std::string("the section");
}

}  // namespace

// Sizes a block of its own to this section's notes so that WrapNotes finds room. A null record or
// missing list skips the reserve and is left for WrapNotes to report.
VyxSong::VyxSection::VyxSection(std::shared_ptr<Json::NoteApi> prvDataNote) : dataNote(std::move(prvDataNote)) {
    auto noteBlock = std::make_shared<std::vector<VyxNote>>();
    if (dataNote && dataNote->sectionNotes) noteBlock->reserve(dataNote->sectionNotes->size());
    WrapNotes(std::nullopt, noteBlock);
}

// Has to be public because the vector builds the section in place; the private Key type keeps
// other callers from using it.
VyxSong::VyxSection::VyxSection(Key, std::shared_ptr<Json::NoteApi> prvDataNote, std::size_t sectionIndex,
                                const std::shared_ptr<std::vector<VyxNote>>& noteBlock)
    : dataNote(std::move(prvDataNote)) {
    WrapNotes(sectionIndex, noteBlock);
}

void VyxSong::VyxSection::WrapNotes(std::optional<std::size_t> sectionIndex,
                                    const std::shared_ptr<std::vector<VyxNote>>& noteBlock) {
    if (!dataNote) throw NullReferenceError("Song Root is null.");
    if (!dataNote->sectionNotes) {
        throw NullReferenceError((sectionIndex ? "Section " + std::to_string(*sectionIndex) : std::string("The section")) +
                                 " has no \"sectionNotes\" array.");
    }
    const auto& arrays = *dataNote->sectionNotes;
    // The block was reserved for these notes: it never moves, so the pointers stay good.
    if (noteBlock->capacity() - noteBlock->size() < arrays.size()) {
        // Checked before the first append: with capacity 10 and 8 notes in place, the 2 free slots
        // cannot take 3 arrays. Growing the block would leave earlier pointers in Notes dangling.
        throw IndexOutOfRangeError("The note block has no room for the section's notes.");
    }
    Notes.reserve(arrays.size());
    for (std::size_t i = 0; i < arrays.size(); ++i) {
        if (!arrays[i]) {
            throw NullReferenceError("Note " + std::to_string(i) + " of " + Where(sectionIndex) + " is null.");
        }
        const Json::NoteArray& array = *arrays[i];
        if (array.size() < 3) {
            throw IndexOutOfRangeError("Note " + std::to_string(i) + " of " + Where(sectionIndex) + " has " +
                                       std::to_string(array.size()) +
                                       (array.size() == 1 ? " number" : " numbers") +
                                       "; a note needs time, type and length.");
        }
        VyxNote& note = noteBlock->emplace_back(array[0], array[1], array[2]);
        // The pointer shares ownership of the whole block while pointing at one note, so a single
        // held note keeps the entire block alive.
        Notes.emplace_back(noteBlock, &note);
    }
}

bool VyxSong::VyxSection::MustHitSection() const { return dataNote->MustHitSection; }
void VyxSong::VyxSection::SetMustHitSection(bool value) { dataNote->MustHitSection = value; }

std::vector<std::optional<Json::NoteArray>>& VyxSong::VyxSection::NoteArrays() {
    // The record is shared: whoever else holds it may have dropped the list since.
    if (!dataNote->sectionNotes) throw NullReferenceError("The section has no \"sectionNotes\" array.");
    return *dataNote->sectionNotes;
}

void VyxSong::VyxSection::AddNote(const std::shared_ptr<VyxNote>& newNote) {
    if (!newNote) throw NullReferenceError("NewNote is null.");
    auto& arrays = NoteArrays();
    Notes.reserve(Notes.size() + 1);  // so the second append cannot fail after the first
    arrays.push_back(newNote->ConvertToNote());
    Notes.push_back(newNote);
}

std::shared_ptr<VyxSong::VyxNote> VyxSong::VyxSection::ModifyNote(const std::shared_ptr<VyxNote>& toModify,
                                                                  const std::shared_ptr<VyxNote>& newProperties) {
    if (!toModify) throw NullReferenceError("ToModify is null.");
    auto& arrays = NoteArrays();
    const auto found = std::find(Notes.begin(), Notes.end(), toModify);
    if (!newProperties) throw NullReferenceError("NewProperties is null.");
    if (found == Notes.end()) throw IndexOutOfRangeError("ToModify is not a note of this section.");
    // Notes and the record's arrays run in parallel, so the object's position is also the index of
    // its array.
    const auto index = static_cast<std::size_t>(found - Notes.begin());
    if (index >= arrays.size()) {
        throw IndexOutOfRangeError("The section has " + std::to_string(arrays.size()) + " note arrays but note " +
                                   std::to_string(index) + " was asked for.");
    }
    // The conversion comes first, so if it throws neither list has changed.
    arrays[index] = newProperties->ConvertToNote();
    Notes[index] = newProperties;
    return newProperties;
}

void VyxSong::VyxSection::RemoveNote(const std::shared_ptr<VyxNote>& removeNote) {
    if (!removeNote) throw NullReferenceError("RemoveNote is null.");
    auto& arrays = NoteArrays();
    const Decimal type(static_cast<std::int64_t>(removeNote->Type));
    std::optional<std::size_t> match;
    for (std::size_t k = 0; k < arrays.size(); ++k) {
        if (!arrays[k]) throw NullReferenceError("Note " + std::to_string(k) + " of the section is null.");
        const Json::NoteArray& array = *arrays[k];
        // The type is read only when the time matches, as a short-circuit test would.
        if (array.empty() || (array[0] == removeNote->Time && array.size() < 2)) {
            throw IndexOutOfRangeError("Note " + std::to_string(k) + " of the section is missing its time or type.");
        }
        // There is no break on a match, so later ones win: if arrays 1 and 4 both hold time 500
        // and type 2, array 4 is removed. The full scan also means a malformed entry after the
        // match still throws.
        if (array[0] == removeNote->Time && array[1] == type) match = k;
    }
    // Erasing waits until the scan has ended, so a throw inside the loop leaves both lists as they
    // were.
    if (match) {
        arrays.erase(arrays.begin() + static_cast<std::ptrdiff_t>(*match));
        const auto it = std::find(Notes.begin(), Notes.end(), removeNote);
        if (it != Notes.end()) Notes.erase(it);
        return;
    }
    throw ChartError("Note not found!");
}

}  // namespace Vyxora
