#pragma once
// Commands that give one new value to every selected item of one type, each item keeping its
// own old value for undo.
#include <QColor>
#include <QFont>
#include <QMap>
#include <QPair>
#include <QString>
#include <QUndoCommand>

class GraphicsScene;
class QGraphicsScene;

template <typename T, typename Arg = const T &>
class SelectionCommand : public QUndoCommand {
public:
    using Getter = T (*)(QGraphicsScene *, qulonglong);
    using Setter = bool (*)(QGraphicsScene *, qulonglong, Arg);
    using ValueText = QString (*)(const T &);

    void undo() override;
    void redo() override;
    int count() const { return m_old.size(); }

protected:
    SelectionCommand(GraphicsScene *scene, const T &value, const QString &typeWord, const char *pattern,
                     Getter getter, Setter setter, ValueText valueText, QUndoCommand *parent);
    const T &value() const { return m_value; }
    // Takes the new value of the next command on the same items (done already), keeping this
    // one's old values: the two become one step.
    bool absorb(const SelectionCommand &next);

private:
    GraphicsScene *m_scene;
    T m_value;
    Getter m_getter;
    Setter m_setter;
    QMap<qulonglong, T> m_old;
    // Rich text keeps its HTML before and after: its formats may be mixed, and a redo must not
    // depend on what is selected then.
    QMap<qulonglong, QString> m_oldHtml;
    QMap<qulonglong, QString> m_newHtml;
    qulonglong m_last = 0;
    bool m_done = false;
};

// Sizes set one after another (typed, or chosen in turn) are one step.
class SetSelectFontCommand : public SelectionCommand<QFont> {
public:
    enum { Id = 1246 };
    SetSelectFontCommand(GraphicsScene *scene, const QFont &font, const QString &typeWord, QUndoCommand *parent = nullptr);
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;
};

class SetSelectColorCommand : public SelectionCommand<QColor> {
public:
    SetSelectColorCommand(GraphicsScene *scene, const QColor &color, const QString &typeWord,
                          QUndoCommand *parent = nullptr);
};

class SetSelectBorderColorCommand : public SelectionCommand<QColor> {
public:
    SetSelectBorderColorCommand(GraphicsScene *scene, const QColor &color, const QString &typeWord,
                                QUndoCommand *parent = nullptr);
};

class SetBackgroundColorCommand : public SelectionCommand<QColor> {
public:
    SetBackgroundColorCommand(GraphicsScene *scene, const QColor &color, const QString &typeWord,
                              QUndoCommand *parent = nullptr);
};

class SetSelectWidthCommand : public SelectionCommand<int, int> {
public:
    SetSelectWidthCommand(GraphicsScene *scene, int width, const QString &typeWord, QUndoCommand *parent = nullptr);
};

class SetSelectOpacityCommand : public SelectionCommand<double, double> {
public:
    SetSelectOpacityCommand(GraphicsScene *scene, double opacity, const QString &typeWord,
                            QUndoCommand *parent = nullptr);
};

class SetSelectBorderWidthCommand : public SelectionCommand<double, double> {
public:
    SetSelectBorderWidthCommand(GraphicsScene *scene, double width, const QString &typeWord,
                                QUndoCommand *parent = nullptr);
};

// Turning the rotation control is one step: consecutive commands for the same items merge.
class SetSelectRotateCommand : public QUndoCommand {
public:
    enum { Id = 1245 };
    SetSelectRotateCommand(GraphicsScene *scene, double angle, const QString &typeWord, QUndoCommand *parent = nullptr);
    void undo() override;
    void redo() override;
    int id() const override { return Id; }
    bool mergeWith(const QUndoCommand *other) override;

private:
    GraphicsScene *m_scene;
    double m_angle;
    QMap<qulonglong, QPair<double, double>> m_angles; // id -> (new, old)
    qulonglong m_last = 0;
};
