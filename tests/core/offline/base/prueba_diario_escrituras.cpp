// El diario de las escrituras comprometidas: la nota de un cuerpo grande se arma y se escribe
// en el hilo de la base y ya está escrita cuando sale la petición; una nota en duda se repone
// solo con el usuario y la empresa con que se anotó, solo si la corrida que la anotó ya no vive,
// y una sola vez; la que no se deja leer no se manda y se dice una vez; y la que no se puede
// escribir lo dice en español.
#include "apoyo/avisos_prueba.h"
#include "apoyo/prueba.h"
#include "core/offline/apoyo_offline.h"
#include "core/offline/diario_escrituras.h"
#include "core/offline/errores_offline.h"
#include "core/ui/app_banner.h"
#include "marco/plataforma/candado_archivo.h"
#include "marco/sesion_usuario.h"

#include <QFileInfo>
#include <QMainWindow>
#include <QTest>
#include <QThread>
#include <memory>
#include <optional>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

void ponerEmpresa(std::optional<qint64> empresa) {
    if (empresa) {
        ContextoOffline::ponerConsultaEmpresa([e = *empresa] { return e; });
    } else {
        ContextoOffline::ponerConsultaEmpresa({});
    }
}

// Quién tiene la sesión: un usuario (0: nadie) y su empresa.
void entrar(qint64 usuario, std::optional<qint64> empresa) {
    if (usuario > 0) {
        SesionUsuario::abrir(usuario);
    } else {
        SesionUsuario::cerrar();
    }
    ponerEmpresa(empresa);
}

int filasDeAbono() {
    return consultar(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE entityType = 'abono_cinta'")).toInt();
}

QString cuerpoAnotado(const QString& clave) {
    return consultar(QStringLiteral("SELECT cuerpo FROM escritura_en_duda WHERE clave = ?"), {clave})
        .toString();
}

Json abono() {
    return DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"), QStringLiteral("abonar"),
                                      Json{{"monto", 50}});
}

// El candado de una corrida que sigue viva en otro programa.
std::unique_ptr<CandadoArchivo> corridaVivaAjena(const QString& corrida) {
    const QFileInfo base(buscar<OfflineDb>().ruta());
    QDir().mkpath(base.absoluteFilePath() + QStringLiteral(".corridas"));
    auto candado = std::make_unique<CandadoArchivo>();
    if (!candado->abrir(base.absoluteFilePath() + QStringLiteral(".corridas/") + corrida +
                        QStringLiteral(".lock")) ||
        !candado->intentar())
        return nullptr;
    return candado;
}

} // namespace

class PruebaDiarioEscrituras : public QObject {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        abrirBaseOffline();
        registrarRepositoriosOffline();
        DiarioEscrituras::nuevaCorrida();
        ventana_ = std::make_unique<QMainWindow>();
        ventana_->resize(800, 600);
        ventana_->show();
    }
    void cleanup() {
        AppBanner::cerrarActual();
        ventana_.reset();
    }

    // El archivo adjunto no se pasa a base64 ni se escribe en el hilo de la ventana, y la
    // petición no sale antes de que la nota con él esté en la base.
    void laNotaGrandeSeEscribeEnElHiloDeLaBaseAntesDeSalir() {
        QThread* const ventana = QThread::currentThread();
        QThread* hiloCuerpo = nullptr;
        const QByteArray archivo(3 * 1024 * 1024, 'x');
        auto cuerpo = [&hiloCuerpo, archivo] {
            hiloCuerpo = QThread::currentThread();
            return DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"), QStringLiteral("abonar"),
                                              Json{{"base64", QString::fromLatin1(archivo.toBase64())}});
        };
        QString anotadoAlSalir;
        auto envio = [&anotadoAlSalir]() -> QCoro::Task<int> {
            anotadoAlSalir = cuerpoAnotado(QStringLiteral("abono-1"));
            co_return 7;
        };
        QCOMPARE(esperar(DiarioEscrituras::enviarAnotadaEnTrabajador<int>(
                     DiarioEscrituras::tipoFila, QStringLiteral("abono-1"), cuerpo, {}, envio)),
                 7);
        QVERIFY(hiloCuerpo && hiloCuerpo != ventana);
        const Json nota = json::parsear(anotadoAlSalir).value_or(Json::object());
        QCOMPARE(json::leerTexto(nota.value("payload", Json::object()), "base64").size(),
                 qsizetype(archivo.toBase64().size()));
        // Con la respuesta guardada ya no está en duda.
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // Anotada por un usuario con una empresa, la siguiente corrida la repone solo con ese
    // usuario en la sesión y esa empresa activa, y su copia es de ellos; con otro usuario u otra
    // empresa queda en duda, sin copia, hasta que él entre a la suya. Sin usuario ni empresa al
    // anotarla (como las de antes), se repone con quien esté.
    void seReponeSoloConSuUsuarioYSuEmpresa_data() {
        QTest::addColumn<qint64>("usuarioAlAnotar");
        QTest::addColumn<std::optional<qint64>>("empresaAlAnotar");
        QTest::addColumn<qint64>("usuarioAlArrancar");
        QTest::addColumn<std::optional<qint64>>("empresaAlArrancar");
        QTest::addColumn<bool>("repuesta");
        using E = std::optional<qint64>;
        QTest::newRow("el mismo, la misma") << qint64(7) << E(1) << qint64(7) << E(1) << true;
        QTest::newRow("otro usuario") << qint64(7) << E(1) << qint64(8) << E(1) << false;
        QTest::newRow("otro usuario y otra empresa") << qint64(7) << E(1) << qint64(8) << E(2) << false;
        QTest::newRow("nadie en la sesión") << qint64(7) << E(1) << qint64(0) << E(1) << false;
        QTest::newRow("el mismo, otra empresa") << qint64(7) << E(1) << qint64(7) << E(2) << false;
        QTest::newRow("el mismo, ninguna empresa") << qint64(7) << E(1) << qint64(7) << E() << false;
        QTest::newRow("de antes, sin quién") << qint64(0) << E() << qint64(8) << E(2) << true;
    }
    void seReponeSoloConSuUsuarioYSuEmpresa() {
        QFETCH(qint64, usuarioAlAnotar);
        QFETCH(std::optional<qint64>, empresaAlAnotar);
        QFETCH(qint64, usuarioAlArrancar);
        QFETCH(std::optional<qint64>, empresaAlArrancar);
        QFETCH(bool, repuesta);
        entrar(usuarioAlAnotar, empresaAlAnotar);
        const QString clave = QStringLiteral("abono-2");
        QVERIFY(DiarioEscrituras::anotar(DiarioEscrituras::tipoFila, clave, abono()));

        // Otro arranque, con quien entre entonces.
        DiarioEscrituras::nuevaCorrida();
        entrar(usuarioAlArrancar, empresaAlArrancar);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), repuesta ? 1 : 0);
        QCOMPARE(filasDeAbono(), repuesta ? 1 : 0);
        QCOMPARE(DiarioEscrituras::anotadas(), repuesta ? 0 : 1);
        if (repuesta) return;

        // Al volver él a la suya, se repone con ellos.
        entrar(usuarioAlAnotar, empresaAlAnotar);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(filasDeAbono(), 1);
        QCOMPARE(consultar(QStringLiteral("SELECT idEmpresa FROM outbox")).toLongLong(),
                 empresaAlAnotar.value_or(0));
        QCOMPARE(consultar(QStringLiteral("SELECT idUsuario FROM outbox")).toLongLong(), usuarioAlAnotar);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // Lo que otro programa abierto sobre la misma base anotó y aún espera es suyo: no se repone
    // mientras vive. Muerto (su candado suelto), se repone una vez; y la copia que ya estaba en
    // la cola no se duplica.
    void laNotaDeUnaCorridaVivaNoSeToca() {
        const QString ajena = QStringLiteral("corrida-del-otro");
        auto candado = corridaVivaAjena(ajena);
        QVERIFY(candado);
        QVERIFY(DiarioEscrituras::anotar(DiarioEscrituras::tipoFila, QStringLiteral("abono-4"), abono()));
        buscar<OfflineDb>().ejecutar(QStringLiteral("UPDATE escritura_en_duda SET corrida = ?"), {ajena});
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        QCOMPARE(filasDeAbono(), 0);
        QCOMPARE(DiarioEscrituras::anotadas(), 1);

        candado.reset();
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        QCOMPARE(filasDeAbono(), 1);

        // La misma nota otra vez (se cortó antes de cerrarla): la cola ya tiene su fila.
        QVERIFY(DiarioEscrituras::anotar(DiarioEscrituras::tipoFila, QStringLiteral("abono-4"), abono()));
        DiarioEscrituras::nuevaCorrida();
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(filasDeAbono(), 1);
    }

    // Una nota que no se deja leer entera nunca se manda como un registro vacío: queda apartada
    // y su usuario se entera una vez de qué no se pudo terminar.
    void notaIlegibleNoSeMandaYSeDiceUnaVez_data() {
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("cuerpo");
        const QString tipos[] = {DiarioEscrituras::tipoVentaAlta,   DiarioEscrituras::tipoVentaConfirmar,
                                 DiarioEscrituras::tipoOperacion,   DiarioEscrituras::tipoPeticion,
                                 DiarioEscrituras::tipoClienteAlta, DiarioEscrituras::tipoArticuloAlta,
                                 DiarioEscrituras::tipoFila};
        for (const QString& tipo : tipos) {
            QTest::addRow("%s, no es JSON", qPrintable(tipo)) << tipo << QStringLiteral("{\"items\": [");
            QTest::addRow("%s, vacía", qPrintable(tipo)) << tipo << QStringLiteral("{}");
        }
        QTest::newRow("cliente sin registro")
            << DiarioEscrituras::tipoClienteAlta << QStringLiteral("{\"cliente\": {}}");
        QTest::newRow("venta sin renglones")
            << DiarioEscrituras::tipoVentaAlta
            << QStringLiteral("{\"uuid\": \"0190a0b0-c0d0-7e0f-8a1b-2c3d4e5f6a7b\"}");
        QTest::newRow("tipo desconocido") << QStringLiteral("otra.cosa") << QStringLiteral("{\"a\": 1}");
    }
    void notaIlegibleNoSeMandaYSeDiceUnaVez() {
        QFETCH(QString, tipo);
        QFETCH(QString, cuerpo);
        entrar(7, 1);
        buscar<OfflineDb>().ejecutar(
            QStringLiteral(
                "INSERT INTO escritura_en_duda (clave, tipo, cuerpo, corrida, creada, idEmpresa, idUsuario) "
                "VALUES ('dañada-1', ?, ?, 'muerta', '2026-03-05T09:00:00', 1, 7)"),
            {tipo, cuerpo});
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM venta_local")).toInt(), 0);
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM cliente_cache")).toInt(), 0);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
        QCOMPARE(DiarioEscrituras::apartadas(), 1);
        QVERIFY(hastaQue([] { return tituloDelAviso() == QStringLiteral("Error"); }));
        QVERIFY2(mensajeDelAviso().contains(QStringLiteral("no se pudo terminar")),
                 qPrintable(mensajeDelAviso()));
        AppBanner::cerrarActual();

        // Ni la siguiente sincronización ni otro arranque la vuelven a mandar o a decir.
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        DiarioEscrituras::nuevaCorrida();
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 0);
        QTest::qWait(20);
        QCOMPARE(tituloDelAviso(), QString());
        QCOMPARE(consultar(QStringLiteral("SELECT COUNT(*) FROM outbox")).toInt(), 0);
    }

    // Sin lugar en el disco la nota no se escribe: la escritura no sale y se dice por qué en
    // palabras de quien cobra, no con el texto de SQLite.
    void laNotaQueNoCabeLoDiceEnEspanol() {
        auto& db = buscar<OfflineDb>();
        db.valor(QStringLiteral("PRAGMA max_page_count = %1")
                     .arg(db.valor(QStringLiteral("PRAGMA page_count")).toInt()));
        const Json grande{{"payload", QString(200000, QLatin1Char('x'))}};
        bool salio = false;
        std::exception_ptr fallo;
        try {
            esperar(DiarioEscrituras::enviarAnotada<int>(DiarioEscrituras::tipoFila,
                                                         QStringLiteral("abono-5"), grande, {},
                                                         [&salio]() -> QCoro::Task<int> {
                                                             salio = true;
                                                             co_return 1;
                                                         }));
        } catch (...) {
            fallo = std::current_exception();
        }
        QVERIFY(fallo);
        QVERIFY(!salio);
        QString texto;
        try {
            std::rethrow_exception(fallo);
        } catch (const ErrorGuardadoOffline& e) {
            texto = e.mensaje();
        } catch (...) {
        }
        QCOMPARE(texto, DiarioEscrituras::textoNoAnotada(QStringLiteral(u"el disco está lleno")));
        QVERIFY(!texto.contains(QStringLiteral("full")));
    }
};

NUVRA_PRUEBA(PruebaDiarioEscrituras)

#include "prueba_diario_escrituras.moc"
