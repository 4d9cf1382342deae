#pragma once
// The watermark command's dialog: a title, an icon and two buttons.
#include <QDialog>

class WatermarkDialog : public QDialog {
    Q_OBJECT
public:
    explicit WatermarkDialog(QWidget *parent = nullptr);
};
