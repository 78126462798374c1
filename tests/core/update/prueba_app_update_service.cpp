/*
 * Follows an update from reading the manifest to handing over the installer, with a fake backend,
 * a fake clock and an installer that only takes notes. Each test prepares the answers, gets the
 * service from servicio(), which fixes the installed version at 1.0.0 build 399, and then runs the
 * check alone or the whole path of check, download, question and start. The results are read from
 * the service's observable properties, from the requests the backend counted and from what the
 * fake installer was asked to do. The service uses the installer and the backend of init, so
 * cleanup removes it before them.
 */
#include "apoyo/backend_falso.h"
#include "apoyo/entorno.h"
#include "apoyo/esperar.h"
#include "apoyo/prueba.h"
#include "config/api_config.h"
#include "core/update/app_update_service.h"
#include "core/update/instalador_actualizacion.h"
#include "core/update/origen_actualizacion.h"
#include "marco/registro.h"

#include <QFile>
#include <QGuiApplication>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// Contesta la pregunta como se le diga y anota lo que se le pidió arrancar.
class InstaladorFalso : public InstaladorActualizacion {
public:
    // Accepts by default; a test that wants a refusal sets it to false before the question
    // arrives.
    bool responder = true;
    int preguntas = 0;
    QString ultimoTexto;
    QStringList iniciados;
    QStringList argumentos;
    QByteArray contenidoIniciado;
    int salidas = 0;

    QCoro::Task<bool> preguntarInstalar(QString titulo, QString texto, QString textoAceptar,
                                        QString textoCancelar) override {
        ++preguntas;
        // The four texts are joined with bars so that a single comparison checks title, message
        // and both buttons, in order.
        ultimoTexto = titulo + u'|' + texto + u'|' + textoAceptar + u'|' + textoCancelar;
        co_return responder;
    }
    void iniciar(const QString& ruta, const QStringList& args) override {
        iniciados << ruta;
        argumentos = args;
        // The file is read at the moment of the start, which proves that it was complete and
        // closed for writing by then. If it cannot be opened the content stays empty and the
        // comparison fails.
        QFile f(ruta);
        if (f.open(QIODevice::ReadOnly)) contenidoIniciado = f.readAll();
    }
    // Counts the exit instead of ending the process, which would take the remaining tests with it.
    void salirDelPrograma() override { ++salidas; }
};

// El arranque real del sistema, con la pregunta contestada que sí.
class InstaladorSistemaQueAcepta : public InstaladorActualizacionSistema {
public:
    // Only the question and the exit are replaced. The start is inherited, so the system's own
    // code runs.
    int salidas = 0;
    QCoro::Task<bool> preguntarInstalar(QString, QString, QString, QString) override { co_return true; }
    void salirDelPrograma() override { ++salidas; }
};

// Answers with the bytes as given, for installers and for manifests that must reach the parser
// exactly as written.
RespuestaFalsa bytes(int estado, const QByteArray& cuerpo) {
    RespuestaFalsa r;
    r.estado = estado;
    r.cuerpo = cuerpo;
    return r;
}

// The setupFile of a manifest is resolved next to this path: "setup.exe" is requested as
// /nuvra/setup.exe.
const QString kManifiesto = QStringLiteral("/nuvra/version-windows.json");

} // namespace

class PruebaAppUpdateService : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reloj_ = instalarRelojFalso();
        backend_ = std::make_unique<BackendFalso>();
        // Both addresses are fixed before any test creates the service; the second one is that of
        // the manifest.
        ApiConfig::fijar(backend_->url(), backend_->url(kManifiesto));
        instalador_ = std::make_shared<InstaladorFalso>();
        // The pointer is shared with the service's side, so the test can look at the notes after
        // the update has run.
        InstaladorActualizacion::reemplazar(instalador_);
        // A file left by another test could pass for a download already made, so each test begins
        // without one.
        QFile::remove(AppUpdateService::carpetaDescarga() + u'/' + AppUpdateService::nombreInstalador);
    }
    void cleanup() {
        Registro::instancia().limpiar();
        InstaladorActualizacion::reemplazar(nullptr);
        backend_.reset();
    }

    void versionNuevaSeDescargaYSeEntregaAlInstalador() {
        // 400 is just one above the installed 399, the smallest step that counts as an update.
        backend_->responder(
            "GET", kManifiesto, 200,
            Json{{"versionCode", 400}, {"versionName", "1.1.0"}, {"setupFile", "Nuvra Setup.exe"}});
        const QByteArray instalador(4096, 'N');
        backend_->responder("GET", "/nuvra/Nuvra Setup.exe", bytes(200, instalador).enTrozos(3, 150));
        auto& s = servicio();
        QList<double> avance;
        // The handler must be kept in a variable: when it is destroyed the notifications stop and
        // the list would stay empty.
        auto h = s.progresoDescarga.onValueChanged([&] { avance << s.progresoDescarga.value(); });

        esperar(s.comprobarYOfrecerSiCorresponde());

        QVERIFY(s.hayActualizacion.value());
        QCOMPARE(s.versionInstalada.value(), QStringLiteral("1.0.0-b399"));
        QCOMPARE(s.versionDisponible.value(), QStringLiteral("1.1.0"));
        QCOMPARE(s.urlInstalador.value(), backend_->url("/nuvra/Nuvra Setup.exe"));
        const auto pedida = backend_->peticiones("GET", kManifiesto).value(0);
        // The t parameter carries the time of the clock, so each check asks for a different
        // address and no cache can answer with an old manifest. The fake clock has not moved, so
        // the value can be compared exactly.
        QCOMPARE(pedida.parametro("t"), QString::number(reloj_->ahoraMs()));
        QCOMPARE(pedida.cabecera("Cache-Control"), QStringLiteral("no-cache"));
        QCOMPARE(pedida.cabecera("Accept"), QStringLiteral("application/json,text/plain,*/*"));

        // Se guarda con el nombre fijo en la carpeta privada, no con el de la dirección.
        QCOMPARE(instalador_->iniciados, QStringList{AppUpdateService::carpetaDescarga() +
                                                     QStringLiteral("/nuvra-update-setup.exe")});
        QCOMPARE(instalador_->contenidoIniciado, instalador);
        QCOMPARE(instalador_->argumentos, (QStringList{"/VERYSILENT", "/SUPPRESSMSGBOXES", "/NORESTART"}));
        QCOMPARE(
            instalador_->ultimoTexto,
            QStringLiteral("Actualización lista|Nuvra 1.1.0 ya se descargó. Al actualizar, la app se cierra "
                           "unos segundos y vuelve a abrirse.|Actualizar ahora|Más tarde"));
        // The program exits once, after the installer has started, so that its files can be
        // replaced.
        QCOMPARE(instalador_->salidas, 1);
        // Handing over the download uses it up, so it is no longer announced as ready.
        QVERIFY(!s.predescargaLista.value());
        QVERIFY(!s.predescargando.value());
        // Qt avisa el avance como mucho cada 100 ms: con pausas más largas se ve subir.
        QCOMPARE(avance.last(), 1.0);
        QVERIFY(avance.size() >= 2);
    }

    void origenRechazado_data() {
        QTest::addColumn<QString>("caso");
        QTest::newRow("manifiesto por http simple") << "http";
        QTest::newRow("manifiesto redirigido a otro servidor") << "redireccion";
        QTest::newRow("instalador en otro servidor") << "instalador";
    }
    void origenRechazado() {
        QFETCH(QString, caso);
        // It is the same backend and port, but under another host name, which is enough to count
        // as another server. As it would really answer there, the zero requests checked below show
        // that the service stopped before asking.
        const QString otro = QStringLiteral("http://localhost:%1").arg(backend_->puerto());
        backend_->responder("GET", "/nuvra/otro.json", 200, Json{{"versionCode", 400}, {"setupUrl", "x"}});
        backend_->responder("GET", "/setup.exe", bytes(200, QByteArray(4096, 'x')));
        if (caso == u"http") {
            // Fuera de las pruebas nadie permite http, ni siquiera hacia la propia máquina.
            OrigenActualizacion::permitirLoopbackHttpEnPruebas(false);
            // The manifest itself is correct and offers an update, so the refusal can only come
            // from its address.
            backend_->responder("GET", kManifiesto, 200, Json{{"versionCode", 400}});
        } else if (caso == u"redireccion") {
            backend_->responder(
                "GET", kManifiesto,
                RespuestaFalsa::vacia(302).conCabecera("Location", (otro + "/nuvra/otro.json").toUtf8()));
        } else {
            backend_->responder(
                "GET", kManifiesto, 200,
                Json{{"versionCode", 400}, {"setupUrl", (otro + "/setup.exe").toStdString()}});
        }
        auto& s = servicio();

        esperar(s.comprobarYOfrecerSiCorresponde());

        QVERIFY(instalador_->iniciados.isEmpty());
        QCOMPARE(instalador_->preguntas, 0);
        // The redirect must be refused before it is followed, not after reading what it leads to.
        QCOMPARE(backend_->cuantas("GET", "/nuvra/otro.json"), 0);
        QCOMPARE(backend_->cuantas("GET", "/setup.exe"), 0);
        const QString error = s.errorActualizacion.value().value_or(QString());
        // The prefix tells in which phase it stopped: the first two cases fail while asking for
        // the manifest, the third while downloading.
        const QString prefijo = caso == u"instalador"
                                    ? QStringLiteral("Error al predescargar la actualización: ")
                                    : QStringLiteral("No se pudo consultar actualización: ");
        QVERIFY2(error.startsWith(prefijo + "Dirección no permitida"), qPrintable(error));
        QVERIFY(s.errorVisible.value());
        // In the installer case the manifest was read well and 400 is above 399, so the update is
        // still announced although it cannot be downloaded.
        QCOMPARE(s.hayActualizacion.value(), caso == u"instalador");
        QVERIFY(!s.predescargaLista.value());
    }

    void lecturaDelManifiesto_data() {
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("code");
        QTest::addColumn<bool>("hay");
        // A number written as text is accepted, and the blanks around the name are removed.
        QTest::newRow("versionCode en texto")
            << QByteArray(R"({"versionCode":"420","versionName":" 2.0 "})") << "2.0" << qint64(420) << true;
        // A code that is not a number counts as 0, which is never above 399. The name is still
        // published, and no error appears.
        QTest::newRow("versionCode no numérico")
            << QByteArray(R"({"versionCode":"abc","versionName":"2.0"})") << "2.0" << qint64(0) << false;
        // 399.9 is cut to 399, equal to the installed one, so there is nothing to offer. Rounded
        // to 400 it would offer an update.
        QTest::newRow("decimal truncado")
            << QByteArray(R"({"versionCode":399.9,"version":"1.0.1"})") << "1.0.1" << qint64(399) << false;
        // "version" takes the place of versionName when that one is absent.
        QTest::newRow("solo version")
            << QByteArray(R"({"versionCode":500,"version":"3.1"})") << "3.1" << qint64(500) << true;
        // Without any name one is made from the code: 500 gives "b500".
        QTest::newRow("sin nombre") << QByteArray(R"({"versionCode":500,"versionName":null})") << "b500"
                                    << qint64(500) << true;
    }
    void lecturaDelManifiesto() {
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, version);
        QFETCH(qint64, code);
        QFETCH(bool, hay);
        backend_->responder("GET", kManifiesto, bytes(200, cuerpo));
        auto& s = servicio();
        QCOMPARE(esperar(s.comprobar()), hay);
        QCOMPARE(s.versionDisponible.value(), version);
        QCOMPARE(s.versionCodeDisponible.value(), code);
        QVERIFY(!s.errorActualizacion.value());
    }

    void fallosDeLaRevision_data() {
        QTest::addColumn<int>("estado");
        QTest::addColumn<QByteArray>("cuerpo");
        QTest::addColumn<QString>("error"); // vacío: sin error visible
        // A 404 means that nothing has been published yet, so it ends without an update and
        // without troubling the user.
        QTest::newRow("aún no publicada") << 404 << QByteArray() << "";
        // The body is valid JSON but a list, and the manifest has to be an object. The %1 is
        // filled in the test with its address, known only once the backend is running.
        QTest::newRow("no es un objeto") << 200 << QByteArray("[1,2]") << "version.json inválido | %1";
        QTest::newRow("servidor caído")
            << 503 << QByteArray() << "No se pudo consultar actualización (respuestaInvalida) | %1";
    }
    void fallosDeLaRevision() {
        QFETCH(int, estado);
        QFETCH(QByteArray, cuerpo);
        QFETCH(QString, error);
        backend_->responder("GET", kManifiesto, bytes(estado, cuerpo));
        auto& s = servicio();
        QVERIFY(!esperar(s.comprobar()));
        QVERIFY(!s.hayActualizacion.value());
        // The flag must go down on failure as well, or the screen would keep showing a check in
        // progress.
        QVERIFY(!s.comprobando.value());
        if (error.isEmpty()) {
            QVERIFY(!s.errorActualizacion.value());
        } else {
            QCOMPARE(s.errorActualizacion.value().value_or(QString()), error.arg(backend_->url(kManifiesto)));
        }
    }

    void revisionSinRespuestaSeCortaASuTiempo() {
        // The backend receives the request and never answers, so only the service's own time
        // limits can end the check.
        backend_->callar("GET", kManifiesto);
        auto& s = servicio();
        AppUpdateService::Tiempos t;
        t.limiteConsulta = std::chrono::milliseconds(150);
        t.vigia = std::chrono::milliseconds(400);
        t.ocultarError = std::chrono::milliseconds(100);
        // The short times have to be set before the check begins; with them the test takes a
        // fraction of a second.
        s.ponerTiempos(t);
        QVERIFY(!esperar(s.comprobar()));
        QCOMPARE(s.errorActualizacion.value().value_or(QString()), AppUpdateService::textoTiempoAgotado);
        QVERIFY(!s.comprobando.value());
        QVERIFY(s.errorVisible.value());
        // El aviso se oculta solo; el texto queda para quien lo consulte.
        QVERIFY(hastaQue([&] { return !s.errorVisible.value(); }));
        QVERIFY(s.errorActualizacion.value());
    }

    void revisionCompartidaYReutilizada() {
        // The delay of 100 ms keeps the first check unfinished while the second one begins, which
        // is the case to be tested.
        backend_->responder("GET", kManifiesto,
                            RespuestaFalsa::json(200, Json{{"versionCode", 1}}).conRetraso(100));
        auto& s = servicio();
        // Both start as true and build 1 is below 399, so finding them false proves that each
        // caller received the answer.
        bool a = true;
        bool b = true;
        // The lambdas are named and last until the end of the test, because the coroutines go on
        // using their captures after they are suspended.
        auto uno = [&]() -> QCoro::Task<> { a = co_await s.comprobar(); };
        auto dos = [&]() -> QCoro::Task<> { b = co_await s.comprobar(); };
        auto t1 = uno();
        auto t2 = dos();
        QVERIFY(s.comprobando.value());
        QVERIFY(hastaQue([&] { return !s.comprobando.value(); }));
        QVERIFY(hastaQue([&] { return t1.isReady() && t2.isReady(); }));
        QVERIFY(!a && !b);
        // Two callers at once share a single request.
        QCOMPARE(backend_->cuantas("GET", kManifiesto), 1);

        // 299 seconds later the previous result is still good and no request is made. Passing true
        // asks again regardless of its age.
        reloj_->avanzarMs(299'000);
        esperar(s.comprobar());
        QCOMPARE(backend_->cuantas("GET", kManifiesto), 1);
        esperar(s.comprobar(true));
        QCOMPARE(backend_->cuantas("GET", kManifiesto), 2);
        // 300,001 ms after the forced check the result has expired, so the third request goes out.
        reloj_->avanzarMs(300'001);
        esperar(s.comprobar());
        QCOMPARE(backend_->cuantas("GET", kManifiesto), 3);
    }

    void rechazarYVolverAlPrimerPlanoOfreceSinDescargarOtraVez() {
        backend_->responder("GET", kManifiesto, 200, Json{{"versionCode", 400}, {"setupFile", "setup.exe"}});
        backend_->responder("GET", "/nuvra/setup.exe", bytes(200, QByteArray(2048, 'x')));
        // The user answers "later", which must not throw away what was downloaded.
        instalador_->responder = false;
        // It has to be allowed before init(), which here sets off the check and the offer with no
        // other call.
        AppUpdateService::permitirCicloAutomatico(true);
        auto& s = servicio();
        esperar(s.init());
        // After the refusal the download stops being announced as ready, although the file stays
        // on disk and the update remains available.
        QVERIFY(hastaQue([&] { return instalador_->preguntas == 1 && !s.predescargaLista.value(); }));
        QVERIFY(s.hayActualizacion.value());

        // La aplicación se va al fondo y vuelve.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
        // The signals are emitted by hand because no window really loses the focus. Coming back to
        // the foreground brings a second question.
        Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        QVERIFY(hastaQue([&] { return instalador_->preguntas == 2; }));
        // The second offer uses the file already on disk, and as the fake clock has not moved, the
        // manifest is not requested again either.
        QCOMPARE(backend_->cuantas("GET", "/nuvra/setup.exe"), 1);
        QCOMPARE(backend_->cuantas("GET", kManifiesto), 1);
        QVERIFY(instalador_->iniciados.isEmpty());
        QVERIFY(
            QFile::exists(AppUpdateService::carpetaDescarga() + u'/' + AppUpdateService::nombreInstalador));
    }

    void instaladorIncompleto() {
        backend_->responder("GET", kManifiesto, 200, Json{{"versionCode", 400}, {"setupFile", "setup.exe"}});
        // The answer is a 200 and arrives whole, but 1023 bytes are too few for an installer. The
        // 2048 of other tests are accepted.
        backend_->responder("GET", "/nuvra/setup.exe", bytes(200, QByteArray(1023, 'x')));
        auto& s = servicio();
        esperar(s.comprobarYOfrecerSiCorresponde());
        QCOMPARE(s.errorActualizacion.value().value_or(QString()),
                 QStringLiteral("Error al predescargar la actualización: Predescarga incompleta"));
        QVERIFY(!s.predescargaLista.value());
        // The user must not be asked about a file that cannot be installed.
        QCOMPARE(instalador_->preguntas, 0);
    }

#ifndef Q_OS_WIN
    // On Windows the inherited start would really launch the downloaded file, so this test is only
    // compiled for the other systems.
    void fueraDeWindowsElInstaladorNoArranca() {
        auto sistema = std::make_shared<InstaladorSistemaQueAcepta>();
        // Takes the place of the fake that init had put, so that one receives nothing in this
        // test.
        InstaladorActualizacion::reemplazar(sistema);
        backend_->responder("GET", kManifiesto, 200, Json{{"versionCode", 400}, {"setupFile", "setup.exe"}});
        backend_->responder("GET", "/nuvra/setup.exe", bytes(200, QByteArray(2048, 'x')));
        auto& s = servicio();
        esperar(s.comprobarYOfrecerSiCorresponde());
        QCOMPARE(s.errorActualizacion.value().value_or(QString()),
                 QStringLiteral(
                     "No se pudo abrir el instalador: La instalación automática solo está disponible en "
                     "Windows"));
        // Lo descargado y el estado de listo se quedan.
        QVERIFY(s.predescargaLista.value());
        // If the installer did not start the program must stay open, otherwise the user would be
        // left with neither.
        QCOMPARE(sistema->salidas, 0);
    }
#endif

private:
    // Creates the service in Registro and gives it a fixed version before it is used, so the
    // results do not depend on the build being tested. Each test calls it once and keeps the
    // reference.
    AppUpdateService& servicio() {
        auto& s = Registro::instancia().crear<AppUpdateService>();
        s.ponerFuenteVersion([] { return AppUpdateService::InfoVersion{"1.0.0", "399"}; });
        return s;
    }

    // Kept so that a test can move the time forward by hand, without waiting the five minutes for
    // which a result is reused.
    std::shared_ptr<RelojFalso> reloj_;
    std::unique_ptr<BackendFalso> backend_;
    std::shared_ptr<InstaladorFalso> instalador_;
};

NUVRA_PRUEBA(PruebaAppUpdateService)
#include "prueba_app_update_service.moc"
