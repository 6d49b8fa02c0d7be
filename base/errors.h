#pragma once
// The three kinds of storage failure that the commands tell apart, and the
// one a received file in an unsure encoding makes.

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/message.h"

namespace kelvaro {

// A failure whose text may also come as a Message, for the window to show
// in the user's language; what() is always the English text.
class Failure : public std::runtime_error {
public:
    explicit Failure(const std::string& english) : std::runtime_error(english) {}
    explicit Failure(Message message)
        : std::runtime_error(message.english()), message_(std::make_shared<const Message>(std::move(message))) {}
    // Null when the failure has only its English text.
    const Message* message() const { return message_.get(); }

private:
    std::shared_ptr<const Message> message_;  // shared: copying an exception must not throw
};

// A folder or file that cannot be created, read, written, moved or removed.
class FileSystemError : public Failure {
public:
    using Failure::Failure;
};

// Something of that name is already there; tested before FileSystemError.
class AlreadyExistsError : public FileSystemError {
public:
    using FileSystemError::FileSystemError;
};

// Refused names, malformed files, the default dictionary's protections.
class InvalidValueError : public Failure {
public:
    using Failure::Failure;
};

// One encoding a text may be in, with its first words read that way.
struct EncodingChoice {
    std::string encoding;  // an ICU converter name
    std::string preview;   // UTF-8
    bool operator==(const EncodingChoice&) const = default;
};

// A received file's encoding could not be told for certain: ask which it is
// and read again with that one. Here rather than with the readers because
// an import issue carries the choices up to the window.
class EncodingUnsureError : public InvalidValueError {
public:
    explicit EncodingUnsureError(std::vector<EncodingChoice> choices)
        : InvalidValueError(Message{translatable("The text's encoding could not be told for certain.")}),
          choices_(std::move(choices)) {}
    const std::vector<EncodingChoice>& choices() const { return choices_; }

private:
    std::vector<EncodingChoice> choices_;
};

}  // namespace kelvaro
