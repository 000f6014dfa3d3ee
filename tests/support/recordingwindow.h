#pragma once
// A window a test does not build: it opens like any other, keeps the request
// it was opened with, and does nothing else. A test registers one in place
// of each window its windows open.
//
//   registerRecording(registry, {u"bol01"_s, u"Art14"_s});
//   ... a button opens bol01 ...
//   recording(registry, u"bol01"_s)->last.documento.num_documento

#include "ui/formwindow.h"
#include "ui/registry.h"

class RecordingWindow : public FormWindow {
public:
    RecordingWindow(Session& s, WindowRegistry& r, const QString& name) : FormWindow(s, r, name) {}
    void prepare(const OpenRequest& request) override { last = request; }
    OpenRequest last;
};

inline void registerRecording(WindowRegistry& registry, const QStringList& names)
{
    for (const QString& name : names)
        registry.add(name, [name](Session& s, WindowRegistry& r) { return new RecordingWindow(s, r, name); });
}
