// The window documents and the window icon as built into the program: where
// they lie and how they are stored.
#include <gtest/gtest.h>
#include <QFile>
#include <QResource>
#include <QString>

namespace {

struct StoredDocument {
    const char* path;
    // How the build is expected to have stored the document; a changed resource setting shows up
    // as a mismatch here.
    QResource::Compression compression;
    const char* firstLine;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StoredDocument.
void PrintTo(const StoredDocument& document, std::ostream* out)
{
    *out << document.path;
}

class ResourceTest : public testing::TestWithParam<StoredDocument> {};

TEST_P(ResourceTest, LiesInTheRootStoredAsIntended)
{
    const StoredDocument& doc = GetParam();
    const QResource resource(QString::fromLatin1(doc.path));
    // Asserted, so that a wrong path stops here and is not reported as a wrong compression.
    ASSERT_TRUE(resource.isValid());
    EXPECT_EQ(resource.compressionAlgorithm(), doc.compression);
}

// QFile unpacks compressed resources while reading, so the same check serves both kinds of
// storage. readLine() keeps the line end, which trimmed() removes.
TEST_P(ResourceTest, ReadsBackAsPlainText)
{
    const StoredDocument& doc = GetParam();
    QFile file(QString::fromLatin1(doc.path));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readLine().trimmed().toStdString(), doc.firstLine);
}

INSTANTIATE_TEST_SUITE_P(
    WindowDocuments, ResourceTest,
    testing::Values(StoredDocument{":/Main.qml", QResource::ZstdCompression, "pragma ComponentBehavior: Bound"},
                    StoredDocument{":/CalcButton.qml", QResource::NoCompression, "import QtQuick 2.15"},
                    StoredDocument{":/zorbel-calculator.svg", QResource::NoCompression,
                                   "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"}));

}  // namespace
