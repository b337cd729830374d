#pragma once
// The name rule that ties an entry of a library folder to a bundle: the entry's name, in small letters,
// begins with the pattern (a bundle name or identifier), or with the pattern without its spaces.
#include <string>
#include <string_view>

namespace mm {

enum class NameMatch {
    None,
    // The name is the pattern, or the pattern followed by something that is not a letter or digit
    // ("foo bar data", "foo bar.plist", "com.foo.bar.savedState"): it belongs to the bundle.
    Belongs,
    // The name goes on with a letter or digit ("google chrome" for "go"): most likely another program's.
    Loose,
};

// Small letters of every letter (UTF-8; bytes that are not UTF-8 are kept as they are).
std::string lowerCased(std::string_view text);
// `pattern` without its space characters.
std::string compactPattern(std::string_view pattern);
// How `name` matches `pattern`, case ignored. A pattern with nothing but spaces matches nothing.
NameMatch matchName(std::string_view name, std::string_view pattern);

}  // namespace mm
