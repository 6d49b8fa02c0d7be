/*
 * Builds the About box text in two steps: one translatable template is looked up in the message
 * catalogue, and then its named placeholders are filled from the header's constants and the
 * translated program name.
 */
#include "app/about.h"

#include <wx/intl.h>

#include "app/text_format.h"

namespace kelvaro::about {

wxString long_name() { return _("Kelvaro"); }

wxString about_message() {
    // The adjacent literals join into a single catalogue key, so any change to the English
    // wording, even a space, no longer matches the existing translations.
    const wxString message =
        _("{longName} ({name})\n"
          "Version: {version} ({version_detailed})\n"
          "URL: {url}\n"
          "{copyright}\n"
          "\n"
          "This program is covered by the GNU General Public License (version 2 or later). "
          "You may share or change it as long as the licence accompanies it and the source code is made available. "
          "This holds for unchanged and changed copies and for works derived from it. "
          "The licence texts can be read at https://www.gnu.org/licenses/old-licenses/gpl-2.0.html "
          "and https://www.gnu.org/licenses/gpl-3.0.html.\n"
          "\n"
          "Kelvaro is developed by Solvane, a community for digital accessibility that builds assistive tools "
          "for blind and visually impaired people and works for public understanding of their needs.\n"
          "\n"
          "If you find this program useful, please support the community by visiting {url}.");
    // Filling comes after the lookup because the key holds the placeholders, not their values.
    // These names must match the braces in the template.
    return text_format::fill(message, {{"longName", long_name()},
                                       {"name", name},
                                       {"version", version},
                                       {"version_detailed", version_detailed},
                                       {"url", url},
                                       {"copyright", copyright}});
}

}  // namespace kelvaro::about
