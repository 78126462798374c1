// El diario de las escrituras comprometidas: la nota de un cuerpo grande se arma y se escribe
// en el hilo de la base y ya está escrita cuando sale la petición; una nota en duda se repone
// solo con la empresa con que se anotó.
#include "apoyo/prueba.h"
#include "apoyo_offline.h"
#include "core/offline/diario_escrituras.h"

#include <QTest>
#include <QThread>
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

int filasDeAbono() {
    return buscar<OfflineDb>()
        .valor(QStringLiteral("SELECT COUNT(*) FROM outbox WHERE entityType = 'abono_cinta'"))
        .toInt();
}

QString cuerpoAnotado(const QString& clave) {
    return buscar<OfflineDb>()
        .valor(QStringLiteral("SELECT cuerpo FROM escritura_en_duda WHERE clave = ?"), {clave})
        .toString();
}

} // namespace

class PruebaDiarioEscrituras : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() {
        reiniciarEntorno();
        reiniciarContextoOffline();
        ContextoOffline::ponerConsultaEmpresa([] { return 1; });
        abrirBaseOffline();
        registrarRepositoriosOffline();
        DiarioEscrituras::nuevaCorrida();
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
                     DiarioEscrituras::tipoFila, QStringLiteral("abono-1"), cuerpo, QString(), envio)),
                 7);
        QVERIFY(hiloCuerpo && hiloCuerpo != ventana);
        const Json nota = json::parsear(anotadoAlSalir).value_or(Json::object());
        QCOMPARE(json::leerTexto(nota.value("payload", Json::object()), "base64").size(),
                 qsizetype(archivo.toBase64().size()));
        // Con la respuesta guardada ya no está en duda.
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // Anotada con una empresa, la siguiente corrida la repone solo con esa empresa activa; con
    // otra queda en duda, sin copia, hasta que se entre a la suya. Sin empresa al anotarla (como
    // las de antes), se repone con la que esté.
    void seReponeSoloConSuEmpresa_data() {
        QTest::addColumn<std::optional<qint64>>("alAnotar");
        QTest::addColumn<std::optional<qint64>>("alArrancar");
        QTest::addColumn<bool>("repuesta");
        QTest::newRow("la misma") << std::optional<qint64>(1) << std::optional<qint64>(1) << true;
        QTest::newRow("otra") << std::optional<qint64>(1) << std::optional<qint64>(2) << false;
        QTest::newRow("ninguna al arrancar") << std::optional<qint64>(1) << std::optional<qint64>() << false;
        QTest::newRow("sin empresa al anotar") << std::optional<qint64>() << std::optional<qint64>(2) << true;
    }
    void seReponeSoloConSuEmpresa() {
        QFETCH(std::optional<qint64>, alAnotar);
        QFETCH(std::optional<qint64>, alArrancar);
        QFETCH(bool, repuesta);
        ponerEmpresa(alAnotar);
        const QString clave = QStringLiteral("abono-2");
        QVERIFY(DiarioEscrituras::anotar(
            DiarioEscrituras::tipoFila, clave,
            DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"), QStringLiteral("abonar"), Json{{"monto", 50}})));

        // Otro arranque, con la empresa que se elija entonces.
        DiarioEscrituras::nuevaCorrida();
        ponerEmpresa(alArrancar);
        // Tampoco pasa a la cola por la vía inmediata.
        if (!repuesta) {
            bool rechazada = false;
            try {
                esperar(DiarioEscrituras::reponerAhora(clave));
            } catch (const std::runtime_error&) {
                rechazada = true;
            }
            QVERIFY(rechazada);
        }
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), repuesta ? 1 : 0);
        QCOMPARE(filasDeAbono(), repuesta ? 1 : 0);
        QCOMPARE(DiarioEscrituras::anotadas(), repuesta ? 0 : 1);
        if (repuesta) return;

        // Al entrar a la suya, se repone con ella.
        ponerEmpresa(alAnotar);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(filasDeAbono(), 1);
        QCOMPARE(buscar<OfflineDb>().valor(QStringLiteral("SELECT idEmpresa FROM outbox")).toLongLong(), *alAnotar);
        QCOMPARE(DiarioEscrituras::anotadas(), 0);
    }

    // Una base de antes, con notas sin empresa: la tabla gana la columna y esas notas se
    // reponen como entonces, con la empresa activa.
    void laTablaDeAntesGanaLaEmpresa() {
        auto& db = buscar<OfflineDb>();
        db.ejecutar(QStringLiteral("CREATE TABLE escritura_en_duda (clave TEXT PRIMARY KEY NOT NULL, tipo TEXT NOT "
                                   "NULL, cuerpo TEXT NOT NULL, corrida TEXT NOT NULL, creada TEXT NOT NULL)"));
        const Json fila =
            DiarioEscrituras::notaFila(QStringLiteral("abono_cinta"), QStringLiteral("abonar"), Json{{"monto", 50}});
        db.ejecutar(QStringLiteral("INSERT INTO escritura_en_duda VALUES ('abono-3', ?, ?, 'otra', '2026-01-01')"),
                    {DiarioEscrituras::tipoFila, json::aTexto(fila)});
        ponerEmpresa(2);
        QCOMPARE(esperar(DiarioEscrituras::reponerEnDuda()), 1);
        QCOMPARE(filasDeAbono(), 1);
        QVERIFY(db.columnas(QStringLiteral("escritura_en_duda")).contains(QStringLiteral("idEmpresa")));
    }
};

NUVRA_PRUEBA(PruebaDiarioEscrituras)

#include "prueba_diario_escrituras.moc"
