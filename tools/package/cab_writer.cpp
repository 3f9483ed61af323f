// Cabinets through libgcab: a GCabCabinet with one folder, written to a GFile stream.
#include "cab_writer.h"

#include <libgcab.h>

#include <memory>
#include <system_error>

namespace pocket::package {

namespace {

template <class T> struct GObjectFree {
    void operator()(T* p) const { g_object_unref(p); }
};
template <class T> using GOwned = std::unique_ptr<T, GObjectFree<T>>;

std::string takeMessage(GError* error) {
    std::string message = error != nullptr ? error->message : "unknown error";
    g_clear_error(&error);
    return message;
}

} // namespace

std::optional<std::string> writeCabinet(const std::filesystem::path& to,
                                        const std::vector<CabinetFile>& files, bool compressed) {
    GOwned<GCabCabinet> cabinet(gcab_cabinet_new());
    GOwned<GCabFolder> folder(
        gcab_folder_new(compressed ? GCAB_COMPRESSION_MSZIP : GCAB_COMPRESSION_NONE));
    GDateTime* date = g_date_time_new_utc(2003, 6, 1, 12, 0, 0);
    GError* error = nullptr;
    for (const CabinetFile& f : files) {
        GBytes* bytes = g_bytes_new(f.content.data(), f.content.size());
        GOwned<GCabFile> file(gcab_file_new_with_bytes(f.name.c_str(), bytes));
        g_bytes_unref(bytes);
        gcab_file_set_date_time(file.get(), date);
        if (!gcab_folder_add_file(folder.get(), file.get(), FALSE, nullptr, &error)) {
            g_date_time_unref(date);
            return "cannot add " + f.name + " to the cabinet: " + takeMessage(error);
        }
    }
    g_date_time_unref(date);
    if (!gcab_cabinet_add_folder(cabinet.get(), folder.get(), &error)) {
        return "cannot make the cabinet: " + takeMessage(error);
    }
    std::filesystem::path temporary = to;
    temporary += ".partial";
    GOwned<GFile> target(g_file_new_for_path(temporary.c_str()));
    GOwned<GFileOutputStream> out(g_file_replace(
        target.get(), nullptr, FALSE, G_FILE_CREATE_REPLACE_DESTINATION, nullptr, &error));
    if (!out) {
        return "cannot write " + temporary.string() + ": " + takeMessage(error);
    }
    bool written = gcab_cabinet_write_simple(cabinet.get(), G_OUTPUT_STREAM(out.get()), nullptr,
                                             nullptr, nullptr, &error) &&
                   g_output_stream_close(G_OUTPUT_STREAM(out.get()), nullptr, &error);
    if (!written) {
        std::error_code ec;
        std::filesystem::remove(temporary, ec);
        return "cannot write " + to.string() + ": " + takeMessage(error);
    }
    std::error_code ec;
    std::filesystem::rename(temporary, to, ec);
    if (ec) {
        return "cannot write " + to.string() + ": " + ec.message();
    }
    return std::nullopt;
}

} // namespace pocket::package
