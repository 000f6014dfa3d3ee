#pragma once
// Fonts as the layouts name them ("times new roman", "courier new",
// "TERMINAL", sizes in points) and the installed faces that stand in for them.

#include <QFont>
#include <QString>

struct PrintFont {
    QString name;       // as the layout names it; empty = the printer's own face
    double size = 10;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const PrintFont&) const = default;
};

namespace PrintFonts {
// The installed face that prints a layout's font name: "times new roman" ->
// Liberation Serif, "courier new" and "TERMINAL" -> Liberation Mono, "arial"
// and "ms sans serif" -> Liberation Sans. Names are matched ignoring case and
// surrounding blanks; any other name, and no name, print in the printer's own
// face (Liberation Sans).
QString face(const QString& name);
// The faces above, for a check that they are installed.
QStringList faces();
// True when the face is installed (not merely substituted by another).
bool installed(const QString& face);
// The QFont of a print font, sized in points for a device of any resolution.
QFont qfont(const PrintFont& font);
} // namespace PrintFonts
