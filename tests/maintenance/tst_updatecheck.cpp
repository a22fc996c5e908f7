#include "maintenance/updatecheck.h"
#include "maintenance/updatesign.h"
#include "support/httpstub.h"
#include "support/scriptedprompts.h"
#include "support/signingkey.h"
#include "support/testenv.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QByteArray kVersionPath = "/veltra/bruma/program/2014/bruma_wersja.bin";
const QByteArray kSignaturePath = kVersionPath + ".sig";

QString newerText(const char *server) {
    return QString::fromUtf8(
               "Aktualna wersja programu to: 1.6.2\nWersja dostępna na serwerze to: ") +
           QLatin1String(server) +
           QString::fromUtf8("\n\nCzy chcesz pobrać nową wersje programu ?");
}

QString notNewerText(const char *server) {
    return QString::fromUtf8(
               "Aktualna wersja programu to: 1.6.2\nWersja dostępna na serwerze to: ") +
           QLatin1String(server) + QString::fromUtf8("\n\nBrak nowej wersji do pobrania.");
}

const QString kInvalid = QString::fromUtf8("Serwer aktualizacji zwrócił niepoprawną odpowiedź.");
const QString kNoConnection = QString::fromUtf8("Błąd podczas próby połączenia z internetem");
const QString kUnverified = QString::fromUtf8(
    "Nie udało się potwierdzić, że odpowiedź serwera aktualizacji pochodzi od autora programu "
    "(brak ważnego podpisu), dlatego nowa wersja nie jest proponowana. Spróbuj ponownie później.");

} // namespace

// The version check against a server of the test's own, which signs with a
// throw-away key made the program's key. The program's own version is 1.6.2
// throughout.
class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void noAnswer_data();
    void noAnswer();
    void signatures_data();
    void signatures();
    void signatureFormat();
    void signingTool();
    void yesToANewerVersion_data();
    void yesToANewerVersion();
    void severalChecksAtOnce();
    void addresses();

private:
    // Runs one check to its end and returns what it asked.
    QList<ScriptedPrompts::Asked> run(UpdateCheck &check, bool silent);

    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<TestSigningKey> m_key;
};

void TestUpdateCheck::initTestCase() {
    m_key = std::make_unique<TestSigningKey>();
}

void TestUpdateCheck::cleanupTestCase() {
    m_key.reset();
}

void TestUpdateCheck::init() {
    m_prompts = std::make_unique<ScriptedPrompts>();
}

void TestUpdateCheck::cleanup() {
    m_prompts.reset();
}

QList<ScriptedPrompts::Asked> TestUpdateCheck::run(UpdateCheck &check, bool silent) {
    m_prompts->clear();
    QSignalSpy ended(&check, &UpdateCheck::checkEnded);
    check.vFunUpdateCheck(silent);
    [&] { QVERIFY(ended.wait(5000)); }();
    return m_prompts->asked;
}

void TestUpdateCheck::answers_data() {
    QTest::addColumn<TestHttpServer::Answer>("answer");
    // What the interactive check says (nothing when empty); the silent check
    // says the same only for a newer version, and nothing otherwise.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("icon");

    const int question = int(Prompts::Icon::Question);
    const int none = int(Prompts::Icon::None);
    const int warning = int(Prompts::Icon::Warning);
    QTest::newRow("1.6.3 newer") << versionAnswer(1, 6, 3) << newerText("1.6.3") << "Nowa wersja"
                                 << question;
    QTest::newRow("1.7.0 newer") << versionAnswer(1, 7, 0) << newerText("1.7.0") << "Nowa wersja"
                                 << question;
    QTest::newRow("2.0.0 newer") << versionAnswer(2, 0, 0) << newerText("2.0.0") << "Nowa wersja"
                                 << question;
    QTest::newRow("1.6.2 same") << versionAnswer(1, 6, 2) << notNewerText("1.6.2") << "" << none;
    QTest::newRow("1.5.9 older") << versionAnswer(1, 5, 9) << notNewerText("1.5.9") << "" << none;
    TestHttpServer::Answer longer = versionAnswer(1, 6, 3);
    longer.body += QByteArray(5000, '\x7f');
    QTest::newRow("bytes after the twelfth ignored")
        << longer << newerText("1.6.3") << "Nowa wersja" << question;
    TestHttpServer::Answer eight = versionAnswer(1, 6, 5);
    eight.body.chop(4);
    QTest::newRow("8 bytes: build 0") << eight << notNewerText("1.6.0") << "" << none;

    QTest::newRow("404 quiet") << httpAnswer(404, "brak") << ""
                               << "" << none;
    QTest::newRow("500 quiet") << httpAnswer(500, versionAnswer(9, 0, 0).body) << ""
                               << "" << none;

    QTest::newRow("7 bytes") << httpAnswer(200, versionAnswer(2, 0, 0).body.left(7)) << kInvalid
                             << "Aktualizacja" << warning;
    QTest::newRow("empty body") << httpAnswer(200, QByteArray()) << kInvalid << "Aktualizacja"
                                << warning;
    QTest::newRow("login page of a hotel network")
        << httpAnswer(200, "<html><body>Zaloguj się do sieci</body></html>") << kInvalid
        << "Aktualizacja" << warning;
    QTest::newRow("redirect not followed") << httpAnswer(302, QByteArray(), {"Location: /nowa.bin"})
                                           << kInvalid << "Aktualizacja" << warning;
    QTest::newRow("403") << httpAnswer(403, versionAnswer(2, 0, 0).body) << kInvalid
                         << "Aktualizacja" << warning;
    QTest::newRow("build 10000") << versionAnswer(1, 6, 10000) << kInvalid << "Aktualizacja"
                                 << warning;
    QTest::newRow("negative major")
        << versionAnswer(-1, 0, 0) << kInvalid << "Aktualizacja" << warning;
}

void TestUpdateCheck::answers() {
    QFETCH(TestHttpServer::Answer, answer);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(int, icon);
    TestHttpServer server;
    server.answer(kVersionPath, answer);
    server.answer(kSignaturePath, m_key->signatureAnswer(answer.body));
    server.answer("/nowa.bin", versionAnswer(9, 9, 9));
    server.answer("/nowa.bin.sig", m_key->signatureAnswer(versionAnswer(9, 9, 9).body));
    qputenv("SWIADECTWA_UPDATE_URL", server.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    QSignalSpy accepted(&check, &UpdateCheck::updateAccepted);

    const bool newer = caption == QLatin1String("Nowa wersja");
    const bool version = newer || text.startsWith(QLatin1String("Aktualna"));
    for (bool silent : {false, true}) {
        const QList<ScriptedPrompts::Asked> asked = run(check, silent);
        if (text.isEmpty() || (silent && !newer)) {
            QVERIFY2(asked.isEmpty(), qPrintable(asked.value(0).text));
            continue;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, text);
        QCOMPARE(asked[0].caption, caption);
        QCOMPARE(int(asked[0].icon), icon);
        QCOMPARE(asked[0].buttons, newer ? Prompts::Buttons::YesNo : Prompts::Buttons::Ok);
    }
    // Answered No (the script's default): nothing follows.
    QCOMPARE(accepted.count(), 0);
    // Only the version file was asked for, redirect or not, and its signature
    // when it held a version.
    const QByteArrayList once =
        version ? QByteArrayList{kVersionPath, kSignaturePath} : QByteArrayList{kVersionPath};
    QCOMPARE(server.paths, once + once);
    QCOMPARE(check.runningChecks(), 0);
}

void TestUpdateCheck::noAnswer_data() {
    // %1: the host and port of a server that would answer.
    QTest::addColumn<QString>("base");
    QTest::newRow("connection refused") << TestHttpServer::refusingBase();
    QTest::newRow("plain http to another machine") << QStringLiteral("http://127.0.0.1.invalid");
    QTest::newRow("not an address") << QStringLiteral("veltra");
    QTest::newRow("user and password in the address") << QStringLiteral("http://jan:tajne@%1");
    QTest::newRow("user name in the address") << QStringLiteral("http://jan@%1");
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
    const QList<ScriptedPrompts::Asked> interactive = run(check, false);
    QCOMPARE(interactive.size(), 1);
    QCOMPARE(interactive[0].text, kNoConnection);
    QCOMPARE(interactive[0].caption, QStringLiteral("Aktualizacja"));
    QCOMPARE(interactive[0].icon, Prompts::Icon::Warning);
    QVERIFY(run(check, true).isEmpty());
    QVERIFY(server.paths.isEmpty());
}

void TestUpdateCheck::signatures_data() {
    QTest::addColumn<TestHttpServer::Answer>("version");
    QTest::addColumn<TestHttpServer::Answer>("signature");
    // What the interactive check says; the newer version is offered only
    // when it is "Nowa wersja".
    QTest::addColumn<QString>("text");

    const TestHttpServer::Answer v170 = versionAnswer(1, 7, 0);
    const QByteArray good = m_key->sign(v170.body);
    QTest::newRow("good signature") << v170 << httpAnswer(200, good) << newerText("1.7.0");
    const TestSigningKey stranger(TestSigningKey::Use::Stranger);
    QTest::newRow("wrong key") << v170 << stranger.signatureAnswer(v170.body) << kUnverified;
    QTest::newRow("tampered version file")
        << v170 << m_key->signatureAnswer(versionAnswer(1, 6, 3).body) << kUnverified;
    TestHttpServer::Answer longer = v170;
    longer.body += "x";
    QTest::newRow("a byte added to the version file")
        << longer << httpAnswer(200, good) << kUnverified;
    QTest::newRow("missing signature") << v170 << httpAnswer(404, "brak") << kUnverified;
    QTest::newRow("signature of 63 bytes") << v170 << httpAnswer(200, good.left(63)) << kUnverified;
    QTest::newRow("signature in base64 is not the format")
        << v170 << httpAnswer(200, good.toBase64()) << kUnverified;
    QTest::newRow("signature redirected")
        << v170 << httpAnswer(302, good, {"Location: /inny.sig"}) << kUnverified;
    TestHttpServer::Answer endlessSignature = httpAnswer(200, good);
    endlessSignature.announced = -1;
    endlessSignature.endless = true;
    QTest::newRow("signature without end") << v170 << endlessSignature << kUnverified;
    // The version file itself is read no further than 64 KiB.
    TestHttpServer::Answer endless = v170;
    endless.announced = -1;
    endless.endless = true;
    QTest::newRow("version file without end") << endless << httpAnswer(200, good) << kInvalid;
    TestHttpServer::Answer oversize = v170;
    oversize.body += QByteArray(64 * 1024, '\0');
    QTest::newRow("version file over 64 KiB")
        << oversize << m_key->signatureAnswer(oversize.body) << kInvalid;
}

void TestUpdateCheck::signatures() {
    QFETCH(TestHttpServer::Answer, version);
    QFETCH(TestHttpServer::Answer, signature);
    QFETCH(QString, text);
    TestHttpServer server;
    server.answer(kVersionPath, version);
    server.answer(kSignaturePath, signature);
    server.answer("/inny.sig", httpAnswer(200, m_key->sign(version.body)));
    qputenv("SWIADECTWA_UPDATE_URL", server.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    QSignalSpy accepted(&check, &UpdateCheck::updateAccepted);
    const bool offered = text == newerText("1.7.0");
    for (bool silent : {false, true}) {
        // Yes to whatever is asked: an unverified version must not be offered at all.
        m_prompts->answers.enqueue(Prompts::Answer::Yes);
        QElapsedTimer clock;
        clock.start();
        const QList<ScriptedPrompts::Asked> asked = run(check, silent);
        QVERIFY(clock.elapsed() < 5000);
        if (silent && !offered) {
            QVERIFY2(asked.isEmpty(), qPrintable(asked.value(0).text));
            continue;
        }
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].text, text);
        QCOMPARE(asked[0].buttons, offered ? Prompts::Buttons::YesNo : Prompts::Buttons::Ok);
        if (!offered) {
            QCOMPARE(asked[0].caption, QStringLiteral("Aktualizacja"));
            QCOMPARE(asked[0].icon, Prompts::Icon::Warning);
        }
    }
    QCOMPARE(accepted.count(), offered ? 2 : 0);
    QVERIFY(!server.paths.contains("/inny.sig"));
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
    const QString swsign = QStringLiteral(SW_SWSIGN);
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

void TestUpdateCheck::yesToANewerVersion_data() {
    QTest::addColumn<bool>("unsaved");
    QTest::newRow("nothing unsaved: the update goes on") << false;
    QTest::newRow("unsaved changes: save first") << true;
}

void TestUpdateCheck::yesToANewerVersion() {
    QFETCH(bool, unsaved);
    TestHttpServer server;
    server.answer(kVersionPath, versionAnswer(1, 7, 0));
    server.answer(kSignaturePath, m_key->signatureAnswer(versionAnswer(1, 7, 0).body));
    qputenv("SWIADECTWA_UPDATE_URL", server.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    check.setDataChanged([unsaved] { return unsaved; });
    QSignalSpy accepted(&check, &UpdateCheck::updateAccepted);
    m_prompts->answers.enqueue(Prompts::Answer::Yes);
    const QList<ScriptedPrompts::Asked> asked = run(check, true);
    QCOMPARE(server.agents, QByteArrayList({"UPDATE CHECK", "UPDATE CHECK"}));
    if (!unsaved) {
        QCOMPARE(asked.size(), 1);
        QCOMPARE(accepted.count(), 1);
        QCOMPARE(accepted[0][0].value<UpdateVersion>().text(), QStringLiteral("1.6.2"));
        QCOMPARE(accepted[0][1].value<UpdateVersion>().text(), QStringLiteral("1.7.0"));
        return;
    }
    QCOMPARE(accepted.count(), 0);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked[1].caption, QStringLiteral("Zapisz dane"));
    QCOMPARE(asked[1].text,
             QString::fromUtf8("Przed aktualizacją programu zapisz dane\x07 a następnie uruchom "
                               "aktualizację.\nPomoc->Sprawdź czy jest nowa wersja"));
    QCOMPARE(asked[1].icon, Prompts::Icon::None);
    QCOMPARE(asked[1].buttons, Prompts::Buttons::Ok);
}

void TestUpdateCheck::severalChecksAtOnce() {
    TestHttpServer server;
    TestHttpServer::Answer slow = versionAnswer(1, 6, 2);
    slow.piece = 4;
    slow.pauseMs = 30;
    server.answer(kVersionPath, slow);
    server.answer(kSignaturePath, m_key->signatureAnswer(slow.body));
    qputenv("SWIADECTWA_UPDATE_URL", server.base().toUtf8());
    UpdateCheck check({1, 6, 2});
    QSignalSpy ended(&check, &UpdateCheck::checkEnded);
    for (int i = 0; i < 3; ++i)
        check.vFunUpdateCheck(false);
    QCOMPARE(check.runningChecks(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(ended.count(), 3, 5000);
    QCOMPARE(m_prompts->messages(), QStringList(3, notNewerText("1.6.2")));
    QCOMPARE(server.paths.size(), 6);
    QCOMPARE(check.runningChecks(), 0);
}

void TestUpdateCheck::addresses() {
    qunsetenv("SWIADECTWA_UPDATE_URL");
    QCOMPARE(
        urlFunUpdateVersionFile().toString(),
        QStringLiteral("https://www.veltra-br5.pl/veltra/bruma/program/2014/bruma_wersja.bin"));
    QCOMPARE(urlFunUpdatePackage().toString(),
             QStringLiteral("https://www.veltra-br5.pl/veltra/bruma/program/2014/"
                            "swiadectwa_amd64.deb"));
    qputenv("SWIADECTWA_UPDATE_URL", "https://mirror.szkola.example/");
    QCOMPARE(urlFunUpdatePackage().toString(),
             QStringLiteral("https://mirror.szkola.example/veltra/bruma/program/2014/"
                            "swiadectwa_amd64.deb"));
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
