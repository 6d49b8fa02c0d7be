#pragma once
// The three kinds of storage failure that the commands tell apart.

#include <stdexcept>
#include <string>

namespace kelvaro {

// A folder or file that cannot be created, read, written, moved or removed.
class FileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Something of that name is already there; tested before FileSystemError.
class AlreadyExistsError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// Refused names, malformed files, the default dictionary's protections.
class InvalidValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace kelvaro
