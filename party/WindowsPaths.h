#pragma once

#include <optional>
#include <string>

namespace brindlemoor::windows {

// UTF-8 and UTF-16, both ways; nullopt for bytes or units that are no text.
std::optional<std::wstring> wideFromUtf8(const std::string& utf8);
std::optional<std::string> utf8FromWide(const std::wstring& wide);

// The name to hand the wide file functions: made absolute, and in the long
// form (\\?\C:\..., \\?\UNC\server\...) where it is MAX_PATH or longer, which
// the plain form can't reach. nullopt (errno set) if it can't be made.
std::optional<std::wstring> systemPath(const std::string& utf8);

// The plain form of a name in the long form, where it has one.
std::wstring withoutLongPrefix(const std::wstring& name);

}  // namespace brindlemoor::windows
