/*
 * Turns a list of plain entry structs into an archive file through libarchive. WriteZip picks the
 * format, opens the file, then writes each entry as a header followed by a file's data, in the
 * order given and without checking the names. A failure to open the file or to write a header
 * throws std::runtime_error with libarchive's own text.
 */
#pragma once

// Zip archives written for the tests with libarchive: plain files, folders, and the entries a
// hostile archive may bring (links, names that climb out, sizes the header leaves out).

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

struct ZipEntry {
    enum class Kind { File, Folder, Symlink, Hardlink, Fifo };
    std::string name;
    std::string data;  // a file's content, or a link's target
    Kind kind = Kind::File;
    // Matters for Kind::File alone; false leaves the size unset, and the zip writer then records
    // it after the data.
    bool sizeInHeader = true;
};

inline ZipEntry FileEntry(std::string name, std::string data) { return {std::move(name), std::move(data)}; }

enum class ArchiveFormat { Zip, Tar };

// Zip cannot hold every kind of entry (devices, hard links); tar can.
inline void WriteZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries,
                     ArchiveFormat format = ArchiveFormat::Zip) {
    archive* writer = archive_write_new();
    if (format == ArchiveFormat::Zip) archive_write_set_format_zip(writer);
    else archive_write_set_format_pax_restricted(writer);
    if (archive_write_open_filename(writer, file.c_str()) != ARCHIVE_OK)
        throw std::runtime_error(std::string("cannot write the zip: ") + archive_error_string(writer));
    for (const ZipEntry& each : entries) {
        archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname(entry, each.name.c_str());
        archive_entry_set_perm(entry, 0644);
        switch (each.kind) {
            case ZipEntry::Kind::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                if (each.sizeInHeader) archive_entry_set_size(entry, static_cast<la_int64_t>(each.data.size()));
                break;
            case ZipEntry::Kind::Folder: archive_entry_set_filetype(entry, AE_IFDIR); break;
            case ZipEntry::Kind::Symlink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, each.data.c_str());
                break;
            case ZipEntry::Kind::Hardlink:
                // A hard link is a regular file entry with a target set; it gets no data of its
                // own.
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, each.data.c_str());
                break;
            case ZipEntry::Kind::Fifo: archive_entry_set_filetype(entry, AE_IFIFO); break;
        }
        if (archive_write_header(writer, entry) != ARCHIVE_OK)
            throw std::runtime_error(std::string("cannot write the entry: ") + archive_error_string(writer));
        // For links data is the target, already set on the entry, so only files write a body.
        if (each.kind == ZipEntry::Kind::File && !each.data.empty())
            archive_write_data(writer, each.data.data(), each.data.size());
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory, so the archive is not complete before this.
    archive_write_close(writer);
    archive_write_free(writer);
}

}  // namespace testing_support
