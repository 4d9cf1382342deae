// The loader interfaces keep the order of their virtual operations: the plug-ins are built
// against it, so a reordered or inserted operation would call the wrong function in them.
#include "loaderpages.h"

#include <QTest>

#include <cstring>

namespace {

// The vtable slot of a virtual operation (the Itanium C++ ABI, as g++ and clang use on Linux,
// keeps one plus the slot's byte offset in the pointer's first word).
template <class Class, class Function>
int slotOf(Function Class::*operation)
{
    static_assert(sizeof(operation) == 2 * sizeof(std::ptrdiff_t), "an Itanium member pointer");
    std::ptrdiff_t word = 0;
    std::memcpy(&word, &operation, sizeof(word));
    return (word & 1) ? int((word - 1) / std::ptrdiff_t(sizeof(void *))) : -1;
}

template <class Loader>
QVector<int> sharedSlots()
{
    return {slotOf(&Loader::loadPage),         slotOf(&Loader::getTypeFile),      slotOf(&Loader::getFiltersFile),
            slotOf(&Loader::getPages),         slotOf(&Loader::getType),          slotOf(&Loader::getName),
            slotOf(&Loader::getComment),       slotOf(&Loader::getInfo),          slotOf(&Loader::isEnabled),
            slotOf(&Loader::setEnabled),       slotOf(&Loader::isLoading),        slotOf(&Loader::setLoading),
            slotOf(&Loader::getOwnerPassword), slotOf(&Loader::setOwnerPassword), slotOf(&Loader::getUserPassword),
            slotOf(&Loader::setUserPassword),  slotOf(&Loader::clearPages)};
}

QVector<int> from(int first, int count)
{
    QVector<int> expected;
    for (int i = 0; i < count; ++i)
        expected << first + i;
    return expected;
}

} // namespace

class TestLoaderLayout : public QObject {
    Q_OBJECT
private slots:
    void operationsKeepTheirSlots()
    {
        // The destructor's two entries come first, then loadFile.
        QCOMPARE(slotOf(&LoaderPages::loadFile), 2);
        QCOMPARE(sharedSlots<LoaderPages>(), from(3, 17));
        QCOMPARE(slotOf(&LoaderPagesPDF::loadFile), 2);
        QCOMPARE(slotOf(&LoaderPagesPDF::extractImages), 3);
        QCOMPARE(sharedSlots<LoaderPagesPDF>(), from(4, 17));
    }
};

QTEST_MAIN(TestLoaderLayout)
#include "tst_loaderlayout.moc"
