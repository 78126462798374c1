// Ninguna ruta de la tabla es un callejón sin salida: cada una abre su pantalla o, tras sus
// guardias, lleva a una pantalla. La única salida es una función que el sistema no tiene en
// este equipo: el README la nombra entre lo que no hace y abrir su ruta le dice al usuario
// por qué en un aviso.

#include "apoyo/avisos_prueba.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/auth/app_capacidades.h"
#include "core/navigation/auth_middleware.h"
#include "core/ui/app_banner.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_token_provider.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QFile>
#include <QLabel>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QTest>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// La sección del README que dice lo que el sistema no hace, tal cual.
QString seccionNoHace() {
    QFile f(QStringLiteral(QT_TESTCASE_SOURCEDIR "/../README.md"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QString texto = QString::fromUtf8(f.readAll());
    const qsizetype inicio = texto.indexOf(QStringLiteral("\n## Lo que el sistema no hace"));
    if (inicio < 0) return {};
    const qsizetype fin = texto.indexOf(QStringLiteral("\n## "), inicio + 4);
    return texto.mid(inicio, fin < 0 ? -1 : fin - inicio);
}

// ¿La sección nombra la ruta tal cual (entre comillas o acentos graves)?
bool readmeLaNombra(const QString& seccion, const QString& ruta) {
    for (const QString& marca : {QStringLiteral("`"), QStringLiteral("\"")})
        if (seccion.contains(marca + ruta + marca)) return true;
    return false;
}

} // namespace

class PruebaRutasConPantalla : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    std::unique_ptr<Navegador> nav_;

    // Las rutas de la tabla que dejan al usuario sin pantalla, con el porqué. Se evalúan con
    // una sesión de administrador: así ningún permiso desvía, y una redirección solo cuenta
    // si termina en una pantalla que no es la de entrar.
    static QStringList rutasSinPantalla() {
        QStringList faltan;
        const auto& tabla = AppPages::paginas();
        for (const PaginaRuta& p : tabla) {
            if (p.tienePantalla()) continue;
            QString motivo;
            const std::optional<DestinoRuta> destino = Navegador::resolver(tabla, p.nombre, {}, &motivo);
            const bool llega = destino && destino->pagina->tienePantalla() &&
                               destino->ruta != AuthMiddleware::rutaLogin &&
                               destino->ruta != AuthMiddleware::rutaArranque;
            if (!llega) faltan << p.nombre;
        }
        return faltan;
    }

    // Lo que ve el usuario al abrir la ruta: el mensaje del aviso, o nada.
    QString avisoAlAbrir(const QString& ruta) {
        AppBanner::cerrarActual();
        nav_->irA(ruta);
        QTest::qWait(50);
        return mensajeDelAviso().trimmed();
    }

private Q_SLOTS:
    void init() {
        montarBackend();
        auto& r = Registro::instancia();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<CapacidadesService>().capacidades = AppCapacidades::desdeRol(QStringLiteral("ADMINISTRADOR"));
        ventana_ = abrirVentanaPrueba(1280, 800);
        auto* pila = new QStackedWidget;
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
    }
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        desmontarBackend();
    }

    // La sesión de la prueba deja entrar: una ruta con pantalla se resuelve a sí misma.
    void laSesionDejaEntrar() {
        const auto destino = Navegador::resolver(AppPages::paginas(), QStringLiteral("/configuracion"), {});
        QVERIFY(destino);
        QCOMPARE(destino->ruta, QStringLiteral("/configuracion"));
    }

    // Cada ruta de la tabla abre su pantalla o lleva a una; la que no, solo si el README la
    // da por no hecha aquí y abrirla avisa en español.
    void cadaRutaLlevaAUnaPantalla() {
        const QString seccion = seccionNoHace();
        QVERIFY2(!seccion.isEmpty(), "El README no tiene la sección «Lo que el sistema no hace»");
        QStringList sinSalida;
        for (const QString& ruta : rutasSinPantalla()) {
            if (!readmeLaNombra(seccion, ruta)) {
                sinSalida << ruta + QStringLiteral(" (sin pantalla y el README no la da por no hecha)");
                continue;
            }
            const QString aviso = avisoAlAbrir(ruta);
            if (aviso.isEmpty()) sinSalida << ruta + QStringLiteral(" (abrirla no le dice nada al usuario)");
        }
        QVERIFY2(sinSalida.isEmpty(), qPrintable(QStringLiteral("Rutas sin pantalla: ") + sinSalida.join(u", ")));
    }

    // Quitar una pantalla o dejar una redirección sin destino se nota: la ruta aparece.
    void quitarUnaPantallaSeNota_data() {
        QTest::addColumn<QString>("ruta");
        QTest::newRow("pantalla propia") << "/configuracion";
        QTest::newRow("destino de una redirección") << "/modulo-impresoras-bluetooth";
    }
    void quitarUnaPantallaSeNota() {
        QFETCH(QString, ruta);
        QVERIFY(!rutasSinPantalla().contains(QStringLiteral("/configuracion-impresora")));
        AppPages::Adjunto previo = AppPages::reemplazarAdjunto(ruta, {});
        QVERIFY(previo.pantalla);
        const QStringList faltan = rutasSinPantalla();
        AppPages::reemplazarAdjunto(ruta, std::move(previo));
        QVERIFY2(faltan.contains(ruta), qPrintable(faltan.join(u", ")));
        // La ruta vieja de impresoras tiene su propia pantalla: no depende del destino de su
        // redirección.
        QVERIFY(!faltan.contains(QStringLiteral("/configuracion-impresora")));
        QVERIFY(!rutasSinPantalla().contains(ruta));
    }

    // La salida del README: una ruta sin pantalla que el README nombra pasa solo si avisa.
    void laSalidaDelReadmePideUnAviso() {
        const QString seccion = QStringLiteral("- En el escritorio no hay `/ruta-de-telefono`.");
        QVERIFY(readmeLaNombra(seccion, QStringLiteral("/ruta-de-telefono")));
        QVERIFY(!readmeLaNombra(seccion, QStringLiteral("/ruta")));
        const QString ruta = QStringLiteral("/configuracion");
        AppPages::Adjunto previo = AppPages::reemplazarAdjunto(ruta, {});
        QTest::ignoreMessage(QtWarningMsg, "La ruta /configuracion aún no tiene pantalla; no se abre nada");
        const QString sinAviso = avisoAlAbrir(ruta);
        AppPages::reemplazarAdjunto(ruta, std::move(previo));
        QVERIFY2(sinAviso.isEmpty(), qPrintable(sinAviso));
    }
};

NUVRA_PRUEBA(PruebaRutasConPantalla)
#include "prueba_rutas_con_pantalla.moc"
