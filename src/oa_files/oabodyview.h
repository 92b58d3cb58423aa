#pragma once
// The read-only view of an OA file's body. HTML is shown from HTMLTemplate\NR.Html: pictures are
// looked up inside HTMLTemplate only, nothing is fetched from elsewhere, links are not followed
// and scripts never run. Rich text (RTF) goes through the platform's RTF reader.
#include <QTextBrowser>

namespace oa_files {

class OaBodyView : public QTextBrowser {
public:
    explicit OaBodyView(QWidget *parent = nullptr);
    void showHtmlFile(const QString &nrHtmlPath);
    void showRtf(const QString &rtf);

    // A picture inside HTMLTemplate (links resolved), else an answer of its own: Qt's sign of a
    // missing picture, or an empty style sheet. Never empty-handed, since Qt would then read the
    // name as a local file itself.
    QVariant loadResource(int type, const QUrl &name) override;
};

} // namespace oa_files
