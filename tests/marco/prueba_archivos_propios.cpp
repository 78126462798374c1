#include "apoyo/entorno.h"
#include "apoyo/prueba.h"
#include "marco/plataforma/almacen_preferencias.h"
#include "marco/plataforma/escritura_entera.h"
#include "marco/plataforma/preferencias_pendientes.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTest>
#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace nuvra;

namespace {

QByteArray bytesDelArchivo(const QString& ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<sin archivo>");
}

void ponerBytes(const QString& ruta, const QByteArray& bytes) {
    QFile f(ruta);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lo que se pone en la ruta de un archivo del programa: un enlace a un archivo de otro lado, un
// archivo de otro usuario, una tubería, una carpeta. Devuelve el archivo al que apunta el
// enlace (vacío si no hay enlace) o nada si el caso no se puede armar aquí.
std::optional<QString> prepararDestino(const QString& caso, const QString& ruta) {
    if (caso == u"carpeta") {
        QDir().mkpath(ruta);
        return QString();
    }
    const QString carpeta = pruebas::carpetaArchivos();
    // En Windows el enlace se intenta: pide permisos de administrador o el modo de desarrollador.
    if (caso == u"enlace") {
        const QString ajeno = carpeta + QStringLiteral("/de-otro/ajustes.ini");
        QDir().mkpath(QFileInfo(ajeno).absolutePath());
        ponerBytes(ajeno, "[General]\nde=otro\n");
        if (!pruebas::crearEnlaceSimbolico(ajeno, ruta)) return std::nullopt;
        return ajeno;
    }
    if (caso == u"enlace roto") {
        const QString ajeno = carpeta + QStringLiteral("/no-existe.ini");
        if (!pruebas::crearEnlaceSimbolico(ajeno, ruta)) return std::nullopt;
        return ajeno;
    }
#ifdef Q_OS_WIN
    // Y no hay tuberías con nombre en el sistema de archivos ni archivos de otro usuario que se
    // puedan dejar aquí.
    return std::nullopt;
#else
    if (caso == u"otro usuario") {
        // Solo quien administra el equipo puede dejar un archivo de otro usuario.
        if (::geteuid() != 0) return std::nullopt;
        ponerBytes(ruta, "[General]\nde=otro\n");
        if (::chown(QFile::encodeName(ruta).constData(), 65534, 65534) != 0) return std::nullopt;
        return QString();
    }
    if (caso == u"tubería") {
        if (::mkfifo(QFile::encodeName(ruta).constData(), 0600) != 0) return std::nullopt;
        return QString();
    }
    return std::nullopt;
#endif
}

} // namespace

// Los archivos que el programa escribe en sus carpetas: nunca a través de un enlace ni sobre lo
// que no es un archivo propio, y unos ajustes que no son ajustes no se leen enteros.
class PruebaArchivosPropios : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { pruebas::reiniciarEntorno(); }

    void reemplazoNoTocaLoAjeno_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("causa");
        QTest::newRow("enlace") << "enlace"
                                << "es un enlace simbólico";
        QTest::newRow("enlace roto") << "enlace roto"
                                     << "es un enlace simbólico";
        QTest::newRow("otro usuario") << "otro usuario"
                                      << "es de otro usuario";
        QTest::newRow("tubería") << "tubería"
                                 << "no es un archivo normal";
        QTest::newRow("carpeta") << "carpeta"
                                 << "no es un archivo normal";
    }
    void reemplazoNoTocaLoAjeno() {
        QFETCH(QString, caso);
        QFETCH(QString, causa);
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/datos.json");
        const auto destino = prepararDestino(caso, ruta);
        if (!destino) QSKIP("este equipo no deja armar el caso");
        const QByteArray antes = destino->isEmpty() ? QByteArray() : bytesDelArchivo(*destino);
        const auto fallo = reemplazarArchivoEntero(ruta, "nuevo");
        QVERIFY(fallo);
        QCOMPARE(fallo->causa, QStringLiteral(u"el archivo datos.json ") + causa);
        QVERIFY(!fallo->discoLleno);
        if (!destino->isEmpty()) {
            QCOMPARE(bytesDelArchivo(*destino), antes);
            QVERIFY(QFileInfo(ruta).isSymLink());
        }
        // Un archivo propio sí se reemplaza, y ninguno a medias queda al lado.
        const QString propio = pruebas::carpetaArchivos() + QStringLiteral("/propio.json");
        QVERIFY(!reemplazarArchivoEntero(propio, "uno"));
        QVERIFY(!reemplazarArchivoEntero(propio, "dos"));
        QCOMPARE(bytesDelArchivo(propio), QByteArray("dos"));
        for (const QString& nombre : QDir(pruebas::carpetaArchivos()).entryList(QDir::Files | QDir::Hidden))
            QVERIFY2(nombre == u"propio.json" || nombre == u"datos.json", qPrintable(nombre));
    }

    // La prueba de escritura de la carpeta no abre un nombre fijo que alguien pudo enlazar.
    void pruebaDeCarpetaNoSigueEnlaces() {
        const QString carpeta = pruebas::carpetaArchivos();
        const QString ajeno = carpeta + QStringLiteral("/de-otro/importante.txt");
        QDir().mkpath(QFileInfo(ajeno).absolutePath());
        ponerBytes(ajeno, "no se toca");
        NUVRA_ENLAZAR_O_SALTAR(ajeno, carpeta + QStringLiteral("/.prueba-escritura-nuvra"));
        QVERIFY(!probarEscrituraEnCarpeta(carpeta));
        QCOMPARE(bytesDelArchivo(ajeno), QByteArray("no se toca"));
    }

    // preferencias.ini cambiado por un enlace a un archivo de otro mientras el programa corre:
    // el guardado falla, el usuario se entera y el archivo ajeno queda igual.
    void ajustesNoSeGuardanAtravesDeUnEnlace() {
        const QString ruta = pruebas::carpetaArchivos() + QStringLiteral("/preferencias.ini");
        QStringList avisos;
        ponerAvisoPreferenciasSinGuardar([&](const QString& t) { avisos << t; });
        AlmacenPreferenciasArchivo a(ruta);
        a.ponerTexto(QStringLiteral("app.empresa"), QStringLiteral("Abarrotes La Esperanza"));
        QVERIFY(guardarPreferenciasPendientes());
        QVERIFY(QFile::remove(ruta));
        const auto ajeno = prepararDestino(QStringLiteral("enlace"), ruta);
#ifdef Q_OS_WIN
        if (!ajeno) QSKIP(NUVRA_MOTIVO_SIN_ENLACE);
#endif
        QVERIFY(ajeno);
        const QByteArray antes = bytesDelArchivo(*ajeno);
        a.ponerTexto(QStringLiteral("app.impresora"), QStringLiteral("192.168.0.20"));
        QVERIFY(!guardarPreferenciasPendientes());
        QTRY_COMPARE(avisos.size(), 1);
        QCOMPARE(
            avisos.first(),
            QStringLiteral(u"No se pudieron guardar los ajustes: el archivo preferencias.ini es un enlace "
                           u"simbólico."));
        QCOMPARE(bytesDelArchivo(*ajeno), antes);
        QVERIFY(QFileInfo(ruta).isSymLink());
        ponerAvisoPreferenciasSinGuardar({});
    }

    // Lo que no es un archivo de ajustes (un enlace, uno enorme) no se lee como tal: queda
    // aparte con su contenido, el programa empieza con los de fábrica y lo cuenta en cuanto
    // hay quién, y el siguiente guardado deja un archivo propio.
    void ajustesQueNoSonAjustesQuedanAparte_data() {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QString>("motivo");
        QTest::newRow("100 MB") << "grande"
                                << "pesa 100 MB, mucho más que unos ajustes";
        QTest::newRow("enlace") << "enlace"
                                << "es un enlace simbólico";
        QTest::newRow("tubería") << "tubería"
                                 << "no es un archivo normal";
    }
    void ajustesQueNoSonAjustesQuedanAparte() {
        QFETCH(QString, caso);
        QFETCH(QString, motivo);
        pruebas::instalarRelojFalso();
        const QString carpeta = pruebas::carpetaArchivos();
        const QString ruta = carpeta + QStringLiteral("/preferencias.ini");
        std::optional<QString> ajeno;
        if (caso == u"grande") {
            ponerBytes(ruta, "[General]\napp.empresa=La de antes\n");
            QVERIFY(QFile(ruta).resize(100LL * 1024 * 1024));
            ajeno = QString();
        } else {
            ajeno = prepararDestino(caso, ruta);
            if (!ajeno) QSKIP("este equipo no deja armar el caso");
        }
        const QByteArray antes = ajeno->isEmpty() ? QByteArray() : bytesDelArchivo(*ajeno);
        QStringList avisos;
        {
            AlmacenPreferenciasArchivo a(ruta);
            QVERIFY(a.claves().isEmpty());
            // Se cuenta cuando el servicio de ajustes pone su aviso.
            ponerAvisoPreferenciasSinGuardar([&](const QString& t) { avisos << t; });
            QTRY_COMPARE(avisos.size(), 1);
            const QString apartado = carpeta + QStringLiteral("/preferencias-apartado-20261215-100000.ini");
            QCOMPARE(avisos.first(),
                     QStringLiteral(u"Los ajustes guardados no se leyeron: el archivo preferencias.ini "
                                    u"%1. Quedó aparte en %2 y se empezó con los ajustes de fábrica.")
                         .arg(motivo, apartado));
            if (caso == u"grande") QCOMPARE(QFileInfo(apartado).size(), 100LL * 1024 * 1024);
            if (!ajeno->isEmpty()) QCOMPARE(bytesDelArchivo(*ajeno), antes);
            a.ponerTexto(QStringLiteral("app.empresa"), QStringLiteral("Abarrotes La Esperanza"));
            QVERIFY(guardarPreferenciasPendientes());
        }
        QVERIFY(!revisarArchivoPropio(ruta));
        QVERIFY(QFileInfo(ruta).size() < 1024);
        QCOMPARE(QSettings(ruta, QSettings::IniFormat).value(QStringLiteral("app.empresa")).toString(),
                 QStringLiteral("Abarrotes La Esperanza"));
        ponerAvisoPreferenciasSinGuardar({});
        QCOMPARE(avisos.size(), 1);
    }
};

NUVRA_PRUEBA(PruebaArchivosPropios)
#include "prueba_archivos_propios.moc"
