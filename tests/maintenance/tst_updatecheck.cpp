#include "maintenance/updatecheck.h"
#include "maintenance/updatepackage.h"
#include "maintenance/updatesign.h"
#include "support/httpstub.h"
#include "support/signingkey.h"
#include "support/testenv.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kVersionPath = "/veltra/bruma/program/2014/bruma_wersja.bin";
const QByteArray kSignaturePath = kVersionPath + ".sig";

using Kind = UpdateOutcome::Kind;

} // namespace

// The version check against a server of the test's own, which signs with a
// throw-away key made the program's key: the outcome it reports, without
// any question (those are the window's). The program's own version is 1.6.2
// throughout.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void outcomes_data();
    void outcomes();
    void noAnswer_data();
    void noAnswer();
    void severalChecksAtOnce();
    void signatureFormat();
    void signingTool();
    void addresses();

private:
    // Runs one check to its end and returns the outcomes it reported.
    static QList<UpdateOutcome> run(UpdateCheck &check, bool silent);

    std::unique_ptr<TestSigningKey> m_key;
};

void TestUpdateCheck::initTestCase() {
    m_key = std::make_unique<TestSigningKey>();
}

void TestUpdateCheck::cleanupTestCase() {
    m_key.reset();
}

QList<UpdateOutcome> TestUpdateCheck::run(UpdateCheck &check, bool silent) {
    QList<UpdateOutcome> outcomes;
    QList<int> runningAtFinish;
    bool endedFirst = false;
    QSignalSpy ended(&check, &UpdateCheck::checkEnded);
    const QMetaObject::Connection finished =
        QObject::connect(&check, &UpdateCheck::checkFinished, [&](const UpdateOutcome &o) {
            outcomes << o;
            runningAtFinish << check.runningChecks();
            endedFirst = endedFirst || !ended.isEmpty();
        });
    check.vFunUpdateCheck(silent);
    [&] { QVERIFY(ended.wait(5000)); }();
    QObject::disconnect(finished);
    // The outcome comes while the check still counts, and before its end.
    [&] {
        QCOMPARE(runningAtFinish, QList<int>{1});
        QVERIFY(!endedFirst);
        QCOMPARE(check.runningChecks(), 0);
    }();
    return outcomes;
}

void TestUpdateCheck::outcomes_data() {
    QTest::addColumn<TestHttpServer::Answer>("version");
    QTest::addColumn<TestHttpServer::Answer>("signature"); // empty body: signed by the key
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("server"); // the version offered (Version only)
    QTest::addColumn<bool>("newer");

    const int version = int(Kind::Version);
    const int invalid = int(Kind::Invalid);
    const int quiet = int(Kind::Quiet);
    const int unverified = int(Kind::Unverified);
    const TestHttpServer::Answer bySigner;
    QTest::newRow("1.6.3 newer") << versionAnswer(1, 6, 3) << bySigner << version << "1.6.3"
                                 << true;
    QTest::newRow("2.0.0 newer") << versionAnswer(2, 0, 0) << bySigner << version << "2.0.0"
                                 << true;
    QTest::newRow("1.6.2 same") << versionAnswer(1, 6, 2) << bySigner << version << "1.6.2"
                                << false;
    QTest::newRow("1.5.9 older") << versionAnswer(1, 5, 9) << bySigner << version << "1.5.9"
                                 << false;
    TestHttpServer::Answer eight = versionAnswer(1, 6, 5);
    eight.body.chop(4);
    QTest::newRow("8 bytes: build 0") << eight << bySigner << version << "1.6.0" << false;
    QTest::newRow("404") << httpAnswer(404, "brak") << bySigner << quiet << "" << false;
    QTest::newRow("500") << httpAnswer(500, versionAnswer(9, 0, 0).body) << bySigner << quiet << ""
                         << false;
    QTest::newRow("7 bytes") << httpAnswer(200, versionAnswer(2, 0, 0).body.left(7)) << bySigner
                             << invalid << "" << false;
    QTest::newRow("redirect not followed") << httpAnswer(302, QByteArray(), {"Location: /nowa.bin"})
                                           << bySigner << invalid << "" << false;
    QTest::newRow("build 10000") << versionAnswer(1, 6, 10000) << bySigner << invalid << ""
                                 << false;
    const TestSigningKey stranger(TestSigningKey::Use::Stranger);
    QTest::newRow("wrong key") << versionAnswer(1, 7, 0)
                               << stranger.signatureAnswer(versionAnswer(1, 7, 0).body)
                               << unverified << "" << false;
    QTest::newRow("missing signature")
        << versionAnswer(1, 7, 0) << httpAnswer(404, "brak") << unverified << "" << false;
}

void TestUpdateCheck::outcomes() {
    QFETCH(TestHttpServer::Answer, version);
    QFETCH(TestHttpServer::Answer, signature);
    QFETCH(int, kind);
    QFETCH(QString, server);
    QFETCH(bool, newer);
    TestHttpServer http;
    http.answer(kVersionPath, version);
    http.answer(kSignaturePath,
                signature.body.isEmpty() ? m_key->signatureAnswer(version.body) : signature);
    http.answer("/nowa.bin", versionAnswer(9, 9, 9));
    qputenv("SWIADECTWA_UPDATE_URL", http.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    for (bool silent : {false, true}) {
        const QList<UpdateOutcome> outcomes = run(check, silent);
        QCOMPARE(outcomes.size(), 1);
        const UpdateOutcome &o = outcomes[0];
        QCOMPARE(o.silent, silent);
        QCOMPARE(int(o.kind), kind);
        QCOMPARE(o.own.text(), QStringLiteral("1.6.2"));
        if (o.kind == Kind::Version)
            QCOMPARE(o.server.text(), server);
        QCOMPARE(o.offersNewer(), newer);
    }
}

void TestUpdateCheck::noAnswer_data() {
    // %1: the host and port of a server that would answer.
    QTest::addColumn<QString>("base");
    QTest::newRow("connection refused") << TestHttpServer::refusingBase();
    QTest::newRow("plain http to another machine") << QStringLiteral("http://127.0.0.1.invalid");
    QTest::newRow("user and password in the address") << QStringLiteral("http://jan:tajne@%1");
}

void TestUpdateCheck::noAnswer() {
    QFETCH(QString, base);
    TestHttpServer server;
    server.answer(kVersionPath, versionAnswer(1, 7, 0));
    server.answer(kSignaturePath, m_key->signatureAnswer(versionAnswer(1, 7, 0).body));
    if (base.contains(QLatin1String("%1")))
        base = base.arg(QUrl(server.base()).authority());
    qputenv("SWIADECTWA_UPDATE_URL", base.toUtf8());
    UpdateCheck check({1, 6, 2});
    for (bool silent : {false, true}) {
        const QList<UpdateOutcome> outcomes = run(check, silent);
        QCOMPARE(outcomes.size(), 1);
        QCOMPARE(outcomes[0].kind, Kind::NoConnection);
        QCOMPARE(outcomes[0].silent, silent);
        QVERIFY(!outcomes[0].offersNewer());
    }
    QVERIFY(server.paths.isEmpty());
}

void TestUpdateCheck::severalChecksAtOnce() {
    TestHttpServer server;
    TestHttpServer::Answer slow = versionAnswer(1, 6, 3);
    slow.piece = 4;
    slow.pauseMs = 30;
    server.answer(kVersionPath, slow);
    server.answer(kSignaturePath, m_key->signatureAnswer(slow.body));
    qputenv("SWIADECTWA_UPDATE_URL", server.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    QSignalSpy finished(&check, &UpdateCheck::checkFinished);
    QSignalSpy ended(&check, &UpdateCheck::checkEnded);
    for (bool silent : {false, true, false})
        check.vFunUpdateCheck(silent);
    QCOMPARE(check.runningChecks(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 3, 5000);
    QCOMPARE(finished.count(), 3);
    int silentOnes = 0;
    for (const QList<QVariant> &args : finished) {
        const auto o = args[0].value<UpdateOutcome>();
        QCOMPARE(o.kind, Kind::Version);
        QCOMPARE(o.server.text(), QStringLiteral("1.6.3"));
        silentOnes += o.silent ? 1 : 0;
    }
    QCOMPARE(silentOnes, 1);
    QCOMPARE(server.paths.size(), 6);
    QCOMPARE(check.runningChecks(), 0);
}

void TestUpdateCheck::signatureFormat() {
    const QByteArray data = "bruma_wersja";
    const QByteArray signature = m_key->sign(data);
    QCOMPARE(signature.size(), 64);
    QVERIFY(bFunUpdateSignatureValid(data, signature));
    QVERIFY(bFunUpdateSignatureValid(QByteArray(), m_key->sign(QByteArray())));
    QByteArray flipped = signature;
    flipped[10] = char(flipped[10] ^ 1);
    QVERIFY(!bFunUpdateSignatureValid(data, flipped));
    QVERIFY(!bFunUpdateSignatureValid(data + '\0', signature));
    QVERIFY(!bFunUpdateSignatureValid(data, signature + '\0'));
    QVERIFY(!bFunUpdateSignatureValid(data, QByteArray()));
    // Without the test's key the built-in one applies, and it is another key.
    vFunSetUpdateKeyForTests(QByteArray());
    QVERIFY(!bFunUpdateSignatureValid(data, signature));
    vFunSetUpdateKeyForTests(m_key->publicKey());
    QVERIFY(bFunUpdateSignatureValid(data, signature));
    QVERIFY(signUpdateData("not a key", data).isEmpty());
}

void TestUpdateCheck::signingTool() {
    // The maintainer's road: a key of `openssl genpkey`, the file signed by swsign.
#ifdef SW_SWSIGN
    const QString swsign = QStringLiteral(SW_SWSIGN);
#else
    const QString swsign;
    QSKIP("needs the signing tool, which a cross-build does not build");
#endif
    const QString openssl = QStringLiteral("openssl");
    QTemporaryDir dir;
    const QString key = dir.filePath(QStringLiteral("klucz.pem"));
    const QString file = dir.filePath(QStringLiteral("bruma_wersja.bin"));
    QCOMPARE(QProcess::execute(openssl, {"genpkey", "-algorithm", "ed25519", "-out", key}), 0);
    writeFile(file, versionAnswer(1, 7, 0).body);
    QCOMPARE(QProcess::execute(swsign, {key, file}), 0);
    const QByteArray signature = readFile(file + QStringLiteral(".sig"));
    QCOMPARE(signature.size(), 64);
    // The documented alternative makes the same signature (Ed25519 is deterministic).
    QCOMPARE(QProcess::execute(openssl, {"pkeyutl", "-sign", "-rawin", "-inkey", key, "-in", file,
                                         "-out", file + QStringLiteral(".openssl")}),
             0);
    QCOMPARE(readFile(file + QStringLiteral(".openssl")), signature);

    // --public prints the 32 bytes to paste into the program.
    QProcess tool;
    tool.start(swsign, {QStringLiteral("--public"), key});
    QVERIFY(tool.waitForFinished(10000));
    QCOMPARE(tool.exitCode(), 0);
    QByteArray printed;
    for (const QByteArray &word : tool.readAllStandardOutput().simplified().split(' '))
        printed.append(char(word.chopped(word.endsWith(',') ? 1 : 0).toInt(nullptr, 16)));
    QCOMPARE(printed.size(), 32);
    vFunSetUpdateKeyForTests(printed);
    QVERIFY(bFunUpdateSignatureValid(versionAnswer(1, 7, 0).body, signature));
    vFunSetUpdateKeyForTests(m_key->publicKey());
    QVERIFY(!bFunUpdateSignatureValid(versionAnswer(1, 7, 0).body, signature));

    // Not a key: a failure, and no signature written.
    QVERIFY(QFile::remove(file + QStringLiteral(".sig")));
    QCOMPARE(QProcess::execute(swsign, {file, file}), 1);
    QVERIFY(!QFileInfo::exists(file + QStringLiteral(".sig")));
}

void TestUpdateCheck::addresses() {
    // The package this system installs: a Debian package on Linux, the
    // installer program on Windows, saved under a name of the same kind.
#ifdef Q_OS_WIN
    const QString package = QStringLiteral("swiadectwa-setup.exe");
    const QString saved = QStringLiteral("aktualizacja/swiadectwa-setup.exe");
#else
    const QString package = QStringLiteral("swiadectwa_amd64.deb");
    const QString saved = QStringLiteral("aktualizacja/nowy.deb");
#endif
    qunsetenv("SWIADECTWA_UPDATE_URL");
    QCOMPARE(
        urlFunUpdateVersionFile().toString(),
        QStringLiteral("https://www.veltra-br5.pl/veltra/bruma/program/2014/bruma_wersja.bin"));
    QCOMPARE(urlFunUpdatePackage().toString(),
             QStringLiteral("https://www.veltra-br5.pl/veltra/bruma/program/2014/") + package);
    QCOMPARE(QString::fromLatin1(kUpdateSavedPackage), saved);
    qputenv("SWIADECTWA_UPDATE_URL", "https://mirror.szkola.example/");
    QCOMPARE(urlFunUpdatePackage().toString(),
             QStringLiteral("https://mirror.szkola.example/veltra/bruma/program/2014/") + package);
    for (const char *allowed : {"https://www.veltra-br5.pl/a", "http://127.0.0.1:8080/a",
                                "http://localhost/a", "http://[::1]:81/a"})
        QVERIFY2(bFunUpdateUrlAllowed(QUrl(QLatin1String(allowed))), allowed);
    for (const char *refused :
         {"http://www.veltra-br5.pl/a", "ftp://127.0.0.1/a", "http://10.0.0.1/a",
          "file:///etc/passwd", "https:///a", "https://jan:tajne@www.veltra-br5.pl/a",
          "https://jan@www.veltra-br5.pl/a", "https://:tajne@www.veltra-br5.pl/a",
          "http://jan:tajne@127.0.0.1:8080/a"})
        QVERIFY2(!bFunUpdateUrlAllowed(QUrl(QLatin1String(refused))), refused);
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "tst_updatecheck.moc"
