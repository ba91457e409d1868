// Paths between the faces and Windows: the faces carry UTF-8 with "/"
// between folders ("C:/Sounds/chimes.snd"), Windows's wide calls take
// UTF-16 with "\" ("C:\Sounds\chimes.snd").
#pragma once

#include <optional>
#include <string>

namespace host {

// The UTF-16 path Windows takes for a face's path ("C:" becomes "C:\");
// none where the path is not UTF-8, since no Windows name is spelt by
// such bytes.
std::optional<std::wstring> windows_path(const std::string& path);

// UTF-16 text in UTF-8, as it is.
std::string utf8_text(const std::wstring& wide);

// A Windows path or name as the faces carry it.
std::string face_path(const std::wstring& path);

}  // namespace host
