#pragma once
// Which picture a record shows: a named picture of the resources, the icon of a file, or the icon of
// a kind of file. The screens turn it into a real image; engines and their tests only say which.
#include <compare>
#include <string>

namespace mm {

struct ImageRef {
    enum class Kind { None, Named, FileIcon, FileTypeIcon };

    Kind kind = Kind::None;
    std::string value;  // the picture's name, the file's path, or the file type ("pdf", "public.folder")

    static ImageRef named(std::string name) { return {Kind::Named, std::move(name)}; }
    static ImageRef fileIcon(std::string path) { return {Kind::FileIcon, std::move(path)}; }
    static ImageRef fileTypeIcon(std::string type) { return {Kind::FileTypeIcon, std::move(type)}; }

    bool isNull() const { return kind == Kind::None; }
    bool isNamed(const std::string& name) const { return kind == Kind::Named && value == name; }
    auto operator<=>(const ImageRef&) const = default;
};

}  // namespace mm
