#pragma once
// The user dictionaries: NAME.csv files in the folder "dictionary" beside the
// program. The folder is the only state; "default" always exists.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "storage/name_validation.h"

namespace kelvaro::dictionary_manager {

inline constexpr const char* DEFAULT_DICTIONARY_NAME = "default";
inline const std::vector<std::string> DEFAULT_HEADER = {"text", "braille", "type"};
inline constexpr int MAX_DICTIONARY_NAME_LENGTH = name_validation::MAX_NAME_LENGTH;

using OptionalDir = std::optional<std::filesystem::path>;

// "dictionary" in the user's data folder (platform/user_data_folder.h)
// unless given.
std::filesystem::path get_dictionary_directory(const OptionalDir& dir = std::nullopt);
std::filesystem::path dictionary_path_for_name(const std::string& name, const OptionalDir& dir = std::nullopt);

std::filesystem::path ensure_default_dictionary(const OptionalDir& dir = std::nullopt);
std::vector<std::string> list_dictionary_names(const OptionalDir& dir = std::nullopt);
std::string normalize_dictionary_name(const std::string& name);
// "default" in any case, white space around it ignored: it cannot be
// renamed or deleted.
bool is_default_dictionary(const std::string& name);
void validate_dictionary_csv(const std::filesystem::path& path);

std::filesystem::path create_dictionary(const OptionalDir& dir, const std::string& name);
std::filesystem::path import_dictionary(const OptionalDir& dir, const std::filesystem::path& source,
                                        const std::string& name);
std::filesystem::path rename_dictionary(const OptionalDir& dir, const std::string& current_name,
                                        const std::string& new_name);
std::filesystem::path export_dictionary(const OptionalDir& dir, const std::string& name,
                                        const std::filesystem::path& destination);
void delete_dictionary(const OptionalDir& dir, const std::string& name);

std::string resolve_selected_dictionary(const std::vector<std::string>& names,
                                        const std::optional<std::string>& saved_name);
// The neighbour of the deleted dictionary, else the one selected when
// nothing was saved (see resolve_selected_dictionary).
std::string choose_selection_after_delete(const std::vector<std::string>& names, const std::string& deleted_name);

}  // namespace kelvaro::dictionary_manager
