#pragma once
// Asks for the Ghostscript quality preset and the image resolutions of a compression.
#include <QDialog>

class QComboBox;
class QSpinBox;

class CompressPdfDialog : public QDialog {
    Q_OBJECT
public:
    explicit CompressPdfDialog(QWidget *parent = nullptr);

    int getQuality() const;
    int getColorImageResolution() const;
    int getGrayImageResolution() const;
    int getMonoImageResolution() const;

private:
    QComboBox *m_quality;
    QSpinBox *m_color;
    QSpinBox *m_gray;
    QSpinBox *m_mono;
};
