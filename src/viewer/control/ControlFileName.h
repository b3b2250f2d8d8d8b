#pragma once
// The file a control on a web page is told to play: a page loaded from a
// file names its animation relative to its own folder.

#include <string>
#include <string_view>

namespace merivo {

// Name without a trailing 0 character (scripting hosts pass counted strings
// that sometimes include it). When PageURL is a "file:///" URL (case
// ignored), a relative Name is taken in the folder of the page's file, the
// URL's percent-escapes decoded; an absolute Name stays as it is. Any other
// page, or none (empty), leaves Name as it is.
std::string ResolveControlFileName(std::string_view Name, std::string_view PageURL);

// The file path of a "file:///" URL with every valid percent-escape
// decoded; empty when URL is no such URL or decodes to a 0 character.
std::string FileURLToPath(std::string_view URL);

}  // namespace merivo
