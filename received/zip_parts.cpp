/*
 * Reads named parts of a ZIP archive held in memory and parses them as XML, refusing damaged input
 * and input beyond fixed limits. A ZipParts opens the archive once, and each read inflates one
 * part and adds to a total kept for the object's life. parse_xml bounds the depth of a document
 * before handing it on. Code after a call to refuse relies on that call not returning.
 */
#include "received/internal/zip_parts.h"

#include <vector>

#include "received/internal/readers.h"

namespace kelvaro::received {

namespace {

std::string mib(std::uint64_t bytes) { return std::to_string(bytes >> 20); }

}  // namespace

ZipParts::ZipParts(std::string_view bytes, const char* kind) : kind_(kind) {
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves the buffer with the caller: libzip neither copies nor frees it, so the bytes
    // must outlive this object.
    zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t* zip = source ? zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error) : nullptr;
    zip_error_fini(&error);
    if (!zip) {
        // A successful open hands the source to the archive; after a failed one it still belongs
        // to the caller.
        if (source) zip_source_free(source);
        refuse(translatable("The file is damaged, or it is not {format}."), {{"format", kind_}});
    }
    zip_.reset(zip);
    if (zip_get_num_entries(zip, 0) > static_cast<zip_int64_t>(MAX_ENTRIES))
        refuse(translatable("The {format} file holds more than {count} parts."),
               {{"format", kind_}, {"count", std::to_string(MAX_ENTRIES)}});
}

bool ZipParts::has(const std::string& name) const { return zip_name_locate(zip_.get(), name.c_str(), 0) >= 0; }

std::optional<std::string> ZipParts::read_if_present(const std::string& name) {
    if (!has(name)) return std::nullopt;
    return read(name);
}

std::string ZipParts::read(const std::string& name) {
    const zip_int64_t index = zip_name_locate(zip_.get(), name.c_str(), 0);
    if (index < 0)
        refuse(translatable("The {format} file has no part \"{part}\"."), {{"format", kind_}, {"part", name}});
    const auto damaged = [&] {
        refuse(translatable("The part \"{part}\" of the {format} file is damaged."),
               {{"format", kind_}, {"part", name}});
    };
    zip_file_t* raw = zip_fopen_index(zip_.get(), static_cast<zip_uint64_t>(index), 0);
    if (!raw) damaged();
    const std::unique_ptr<zip_file_t, decltype(&zip_fclose)> file(raw, &zip_fclose);
    // The sizes in the directory may lie: count what inflates.
    std::string content;
    std::vector<char> buffer(std::size_t{64} * 1024);
    for (;;) {
        const zip_int64_t got = zip_fread(file.get(), buffer.data(), buffer.size());
        if (got < 0) damaged();
        if (got == 0) break;
        content.append(buffer.data(), static_cast<std::size_t>(got));
        // The total is not reset between parts, and a part read twice counts twice. Both limits
        // are checked after each block, so a part overshoots by at most 64 KiB before it is
        // refused.
        total_read_ += static_cast<std::uint64_t>(got);
        if (content.size() > MAX_PART_SIZE)
            refuse(translatable("The part \"{part}\" of the file is larger than {size} MiB."),
                   {{"part", name}, {"size", mib(MAX_PART_SIZE)}});
        if (total_read_ > MAX_PARTS_SIZE)
            refuse(translatable("The parts of the file are larger than {size} MiB in all."),
                   {{"size", mib(MAX_PARTS_SIZE)}});
    }
    return content;
}

pugi::xml_document parse_xml(const std::string& xml, const std::string& part, bool keep_white_space) {
    pugi::xml_document doc;
    // Text of white space alone is otherwise kept only where it is its parent's sole child, so
    // indentation between elements adds no nodes.
    const unsigned options =
        pugi::parse_default | (keep_white_space ? pugi::parse_ws_pcdata : pugi::parse_ws_pcdata_single);
    const pugi::xml_parse_result parsed = doc.load_buffer(xml.data(), xml.size(), options, pugi::encoding_auto);
    if (!parsed)
        refuse(translatable("The part \"{part}\" is not well-formed XML: {reason}."),
               {{"part", part}, {"reason", parsed.description()}});
    // Walk down without recursion; the readers recurse within this depth.
    int depth = 0;
    // Going to a child adds one to depth and climbing takes one off; siblings share a depth. With
    // b inside a, the walk reaches b at 1, climbs to a at 0, then to the document, where the null
    // node ends the loop.
    for (pugi::xml_node node = doc.first_child(); node;) {
        if (node.first_child()) {
            node = node.first_child();
            if (++depth > MAX_NESTING)
                refuse(translatable("The part \"{part}\" nests elements more than {limit} deep."),
                       {{"part", part}, {"limit", std::to_string(MAX_NESTING)}});
            continue;
        }
        while (node && !node.next_sibling()) {
            node = node.parent();
            --depth;
            if (node == doc) node = pugi::xml_node();
        }
        if (node) node = node.next_sibling();
    }
    return doc;
}

// "w:p" gives "p". The view points into the node's name and must not outlive the document.
std::string_view local_name(const pugi::xml_node& node) {
    const std::string_view name = node.name();
    const auto colon = name.find(':');
    return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

}  // namespace kelvaro::received
