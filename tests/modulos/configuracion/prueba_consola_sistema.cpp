/*
 * Exercises the system console screen end to end: entries are written through the console service,
 * the screen is opened by navigation, and its labels, buttons, text document and scroll bar are
 * checked together with the controller's flags. Each test starts from a fresh set of registered
 * services, an in-memory log, a fake file platform and a fixed clock, so file names and entry
 * counts are predictable. Tests act on widgets found by object name and then compare what the
 * service, the controller and the screen each report. Work that finishes through the event loop is
 * awaited with the QTRY macros, while plain comparisons demand that the state is already right.
 */
#include "apoyo/archivos_falsos.h"
#include "apoyo/avisos_prueba.h"
#include "apoyo/entorno.h"
#include "apoyo/montaje_cliente.h"
#include "apoyo/prueba.h"
#include "core/diagnostics/app_console_service.h"
#include "core/diagnostics/bitacora_consola.h"
#include "core/ui/app_banner.h"
#include "core/ui/boton_icono.h"
#include "core/ui/ventana_prueba.h"
#include "data/auth/auth_api_service.h"
#include "data/auth/auth_repository.h"
#include "data/auth/auth_session_store.h"
#include "data/auth/auth_token_provider.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_controller.h"
#include "modulos/configuracion/consola_sistema/consola_sistema_pantalla.h"
#include "routes/app_pages.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QToolButton>

using namespace nuvra;
using namespace nuvra::pruebas;

namespace {

// El texto de un archivo compartido (la primera ruta de la última vez).
QString leido(const QString& ruta) {
    // A failed open returns a marker text instead of an empty string, so a comparison fails with a
    // readable reason and an unreadable file cannot pass for an empty one.
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("<no se pudo leer>");
    return QString::fromUtf8(f.readAll());
}

} // namespace

// Qt Test runs only the private slots as tests; the helpers above that section stay out of the
// run.
class PruebaConsolaSistema : public QObject, protected MontajeCliente {
    Q_OBJECT

    std::unique_ptr<QMainWindow> ventana_;
    // Works on the stacked widget that belongs to ventana_, so it must be destroyed before the
    // window.
    std::unique_ptr<Navegador> nav_;
    // The same object is handed to PlataformaArchivos; keeping a pointer here lets a test read
    // what was shared or hook the delivery.
    std::shared_ptr<PlataformaArchivosFalsa> archivos_;
    std::shared_ptr<RelojFalso> reloj_;

    // These two look the object up on every call. Reopening the route brings another controller,
    // so a reference kept across navigation would go stale.
    AppConsoleService& consola() { return buscar<AppConsoleService>(); }
    ConsolaSistemaController& c() { return buscar<ConsolaSistemaController>(); }
    // Gives null both when navigation is refused and when the current screen is of another type,
    // which is why callers verify the result before using it.
    ConsolaSistemaPantalla* abrir() {
        if (!nav_->irA(QStringLiteral("/consola-sistema"))) return nullptr;
        return qobject_cast<ConsolaSistemaPantalla*>(nav_->pantallaActual());
    }
    // findChild searches all descendants and returns null for an unknown name. tocar and estado
    // dereference the result directly, so renaming a widget's object name in the screen means
    // updating it here too.
    template <class T> T* w(QWidget* p, const char* nombre) {
        return p->findChild<T*>(QString::fromLatin1(nombre));
    }
    void tocar(QWidget* p, const char* boton) { w<QToolButton>(p, boton)->click(); }
    QString estado(QWidget* p) { return w<QLabel>(p, "estadoConsola")->text(); }
    // Numbering restarts at 0 on every call: llenar(5) and then llenar(1) ends with "aviso 4",
    // "aviso 0".
    void llenar(int n) {
        for (int i = 0; i < n; ++i)
            consola().registrarWarning(QStringLiteral("aviso ") + QString::number(i),
                                       QStringLiteral("Prueba"));
    }

private Q_SLOTS:
    // Runs before every test slot. The services and the replaced platform objects go in first and
    // the navigator comes last, since it needs the stacked widget already in place.
    void init() {
        montarBackend();
        BitacoraConsola::reemplazar(std::make_shared<BitacoraConsolaMemoria>());
        auto& r = Registro::instancia();
        r.crear<AuthSessionStore>();
        r.crear<AuthTokenProvider>().establecerTokenEnMemoria(QStringLiteral("tok"));
        r.crear<AuthApiService>();
        r.crear<AuthRepository>();
        r.crear<AppConsoleService>();
        archivos_ = std::make_shared<PlataformaArchivosFalsa>();
        PlataformaArchivos::reemplazar(archivos_);
        reloj_ = instalarRelojFalso(QDateTime(QDate(2026, 3, 14), QTime(9, 30, 5)));
        ventana_ = abrirVentanaPrueba(1280, 900);
        auto* pila = new QStackedWidget;
        // The window takes ownership of the stacked widget here, so nothing else deletes it.
        ventana_->setCentralWidget(pila);
        nav_ = std::make_unique<Navegador>(*pila, AppPages::paginas());
        AppBanner::cerrarActual();
    }
    // Runs after every test, including one that stopped at a failed check. The navigator goes
    // first because the window destroys the widget it refers to.
    void cleanup() {
        nav_.reset();
        ventana_.reset();
        AppBanner::cerrarActual();
        PlataformaArchivos::reemplazar(nullptr);
        Reloj::reemplazar(nullptr);
        desmontarBackend();
    }

    // Sin entradas: el aviso de dos líneas; copiar y descargar dan la frase de registro vacío,
    // y dos descargas en el mismo segundo usan el mismo nombre.
    void vacioCopiarYDescargar() {
        auto* p = abrir();
        QVERIFY(p);
        QTRY_VERIFY(w<QLabel>(p, "consolaVacia")->isVisible());
        QCOMPARE(w<QLabel>(p, "consolaVacia")->text(),
                 QStringLiteral("Sin fallos registrados\n(en release solo se guardan WARN/ERROR)"));
        QVERIFY(!c().adjunta());
        QVERIFY(estado(p).endsWith(QStringLiteral(" | 0 lineas | auto-scroll: ON")));
        QVERIFY(estado(p).startsWith(QStringLiteral("Nuvra> consola | release | API: http")));

        tocar(p, "copiarConsola");
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("Sin registros en consola."));
        QCOMPARE(tituloDelAviso(), QStringLiteral("Consola"));
        QCOMPARE(mensajeDelAviso(), QStringLiteral("Consola completa copiada"));

        for (int vez = 0; vez < 2; ++vez) {
            // Closing the previous banner makes the wait below depend on this pass; otherwise the
            // first download's identical message would satisfy the second.
            AppBanner::cerrarActual();
            tocar(p, "descargarConsola");
            QTRY_COMPARE(mensajeDelAviso(),
                         QStringLiteral("Archivo listo: nuvra_consola_20260314_093005.txt"));
            QVERIFY(!c().descargandoTxt.value());
        }
        // Each download records two strings, the path and then the title, so two downloads give 4
        // entries with the paths at 0 and 2. The clock does not move, hence equal paths.
        QCOMPARE(archivos_->compartidos.size(), 4);
        QCOMPARE(archivos_->compartidos.at(0), archivos_->compartidos.at(2));
        QVERIFY(archivos_->compartidos.at(0).endsWith(QStringLiteral("nuvra_consola_20260314_093005.txt")));
        QCOMPARE(archivos_->compartidos.at(1), QStringLiteral("Nuvra consola del sistema"));
        QCOMPARE(leido(archivos_->compartidos.at(0)), QStringLiteral("Sin registros en consola."));
    }

    // Mientras se escribe el archivo, el botón queda apagado y un segundo toque no hace nada;
    // un fallo se muestra con su texto y la bandera vuelve a apagarse.
    void descargaOcupadaYFallida() {
        auto* p = abrir();
        QVERIFY(p);
        bool apagadoAlEntregar = false;
        // This hook runs in the middle of the download, the only moment when the busy state can be
        // observed. It starts a second download from inside and then throws, so the count of
        // shared items must remain 0 and the exception text must reach the banner.
        archivos_->alEntregar = [&] {
            apagadoAlEntregar = !w<QToolButton>(p, "descargarConsola")->isEnabled() &&
                                w<QWidget>(p, "girando")->isVisibleTo(p);
            lanzar(c().descargarConsolaTxt(), QStringLiteral("prueba"));
            throw std::runtime_error("sin espacio en disco");
        };
        tocar(p, "descargarConsola");
        QTRY_COMPARE(mensajeDelAviso(), QStringLiteral("sin espacio en disco"));
        QVERIFY(apagadoAlEntregar);
        QCOMPARE(archivos_->compartidos.size(), 0);
        QVERIFY(!c().descargandoTxt.value());
        QVERIFY(w<QToolButton>(p, "descargarConsola")->isEnabled());
    }

    // "Limpiar" no pregunta y deja solo su propio aviso.
    void limpiarDejaSuAviso() {
        llenar(5);
        auto* p = abrir();
        QVERIFY(p);
        QCOMPARE(p->registro()->document()->blockCount(), 5);
        tocar(p, "limpiarConsola");
        const auto l = consola().entradas.value();
        QCOMPARE(l.size(), 1);
        QCOMPARE(l[0].level, AppConsoleLevel::warning);
        QCOMPARE(l[0].src, QStringLiteral("Consola"));
        QCOMPARE(l[0].msg, QStringLiteral("Consola limpiada por el usuario"));
        // An empty QTextDocument also has one block, so the count alone proves little; the text
        // check that follows shows the block holds the notice.
        QCOMPARE(p->registro()->document()->blockCount(), 1);
        QVERIFY(p->registro()->document()->firstBlock().text().endsWith(
            QStringLiteral("[WARN] [Consola] Consola limpiada por el usuario")));
        QVERIFY(estado(p).contains(QStringLiteral(" | 1 lineas | ")));
    }

    // Lo nuevo se agrega al final y lo recortado por el tope se quita de arriba, sin rehacer
    // los bloques que siguen.
    void agregaYRecortaSinRehacer() {
        llenar(AppConsoleService::maximoEntradas);
        auto* p = abrir();
        QVERIFY(p);
        auto* doc = p->registro()->document();
        QCOMPARE(doc->blockCount(), AppConsoleService::maximoEntradas);
        llenar(3);
        QCOMPARE(doc->blockCount(), AppConsoleService::maximoEntradas);
        // The first fill leaves "aviso 0" up to the maximum; three more entries, numbered 0 to 2
        // again, push out the oldest three. The top is then "aviso 3" and the bottom "aviso 2".
        QVERIFY(doc->firstBlock().text().endsWith(QStringLiteral("] aviso 3")));
        QVERIFY(doc->lastBlock().text().endsWith(QStringLiteral("] aviso 2")));
        const auto l = consola().entradas.value();
        // Block n must match entry n at the top, inside and at the end. Index 300 requires the
        // maximum to stay above 300.
        for (int i : {0, 300, AppConsoleService::maximoEntradas - 1})
            QCOMPARE(doc->findBlockByNumber(i).text(), AppConsoleService::formatearEntrada(l[i]));
    }

    // El seguimiento: con él encendido lo nuevo llega al final; 80 px arriba lo deja y 81 lo
    // apaga; un toque lo apaga; apagado, lo nuevo no mueve la lista pero sí la cuenta.
    void seguimiento() {
        llenar(200);
        auto* p = abrir();
        QVERIFY(p);
        auto* barra = p->registro()->verticalScrollBar();
        // The range is known only after layout, and it must be long enough for the 80 and 81 px
        // offsets to fall well inside it.
        QTRY_VERIFY(barra->maximum() > 400);
        QTRY_COMPARE(barra->value(), barra->maximum());
        QVERIFY(c().autoScroll.value());

        // The distance to the end decides: with a maximum of 1000, a value of 920 keeps following
        // and 919 stops it.
        barra->setValue(barra->maximum() - 80);
        QVERIFY(c().autoScroll.value());
        barra->setValue(barra->maximum() - 81);
        QVERIFY(!c().autoScroll.value());
        QVERIFY(estado(p).endsWith(QStringLiteral("auto-scroll: OFF")));
        QCOMPARE(w<BotonIcono>(p, "autoScrollConsola")->nombreIcono(), QStringLiteral("pause"));

        const int quieto = barra->value();
        llenar(1);
        // Absence of movement cannot be polled for, so a fixed wait gives any deferred scroll time
        // to show up.
        QTest::qWait(200);
        QCOMPARE(barra->value(), quieto);
        QVERIFY(estado(p).contains(QStringLiteral(" | 201 lineas | ")));

        tocar(p, "irFinalConsola");
        QVERIFY(c().autoScroll.value());
        QTRY_COMPARE(barra->value(), barra->maximum());
        // The list is at the end here, so distance cannot be what turns following off; the press
        // itself must do it. Events go to the viewport because that is where a text edit receives
        // the mouse.
        QTest::mousePress(p->registro()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QTest::mouseRelease(p->registro()->viewport(), Qt::LeftButton, {}, QPoint(20, 20));
        QVERIFY(!c().autoScroll.value());

        tocar(p, "autoScrollConsola");
        QVERIFY(c().autoScroll.value());
        llenar(1);
        QTRY_COMPARE(barra->value(), barra->maximum());
        tocar(p, "irInicioConsola");
        QVERIFY(!c().autoScroll.value());
        QTRY_COMPARE(barra->value(), 0);
    }

    // La pila va sangrada en el color base; solo la etiqueta real del nivel va en negritas y
    // en su color, aunque el mensaje traiga otra igual.
    void dibujoDeLaEntrada() {
        // The message repeats the level label, and the stack has trailing spaces and a blank line.
        // The expected text drops both and indents each remaining line by four spaces.
        consola().registrarError(QStringLiteral("falló [ERROR] adentro"), QStringLiteral("Ventas"),
                                 QStringLiteral("at uno()  \n\nat dos()"));
        auto* p = abrir();
        QVERIFY(p);
        const QTextBlock b = p->registro()->document()->firstBlock();
        const QString texto = b.text();
        // Stack lines are joined with a line separator, not a paragraph break, so one entry stays
        // one block and block counts equal entry counts.
        const QString linea = QString(QChar::LineSeparator);
        QVERIFY(texto.endsWith(QStringLiteral("[ERROR] [Ventas] falló [ERROR] adentro") + linea +
                               QStringLiteral("    at uno()") + linea + QStringLiteral("    at dos()")));
        const int real = int(texto.indexOf(QStringLiteral("[ERROR]")));
        const int otra = int(texto.indexOf(QStringLiteral("[ERROR]"), real + 1));
        const int pila = int(texto.indexOf(QStringLiteral("    at uno()")));
        // Gathers the format of each character by its position in the block, from the layout's
        // ranges and then from the text fragments, which win where both apply. Fragment positions
        // count from the start of the document, hence the subtraction of the block's own.
        QMap<int, QTextCharFormat> formatos;
        for (const auto& r : b.layout()->formats())
            for (int i = r.start; i < r.start + r.length; ++i)
                formatos[i] = r.format;
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment f = it.fragment();
            for (int i = f.position() - b.position(); i < f.position() - b.position() + f.length(); ++i)
                formatos[i] = f.charFormat();
        }
        QCOMPARE(formatos[real + 1].fontWeight(), int(QFont::Bold));
        QCOMPARE(formatos[real + 1].foreground().color(), QColor(0xEF, 0x53, 0x50));
        // Samples a character inside the repeated label, the first one after the stack's
        // indentation, and the start of the entry.
        for (int i : {otra + 1, pila + 4, 0}) {
            QVERIFY(formatos[i].fontWeight() != int(QFont::Bold));
            QCOMPARE(formatos[i].foreground().color(), QColor(0xCC, 0xCC, 0xCC));
            QCOMPARE(formatos[i].font().pixelSize(), 12);
        }
        QCOMPARE(b.blockFormat().bottomMargin(), 2.0);
        QCOMPARE(b.blockFormat().lineHeight(), 135.0);
    }

    // Al volver a abrir la ruta el controlador es nuevo: seguimiento encendido.
    void controladorNuevoAlVolver() {
        llenar(2);
        // Una pantalla cualquiera debajo, para poder volver.
        const auto original =
            AppPages::reemplazarAdjunto(QStringLiteral("/perfil"), {[] { return new QWidget; }, {}});
        QVERIFY(nav_->irA(QStringLiteral("/perfil")));
        auto* p = abrir();
        QVERIFY(p);
        // A QPointer turns null when its object is destroyed, which proves the old controller is
        // gone and not merely hidden. Following is paused first so that finding it on after
        // reopening can only come from a new controller.
        QPointer<ConsolaSistemaController> viejo(&c());
        c().pausarAutoScrollParaSeleccion();
        QVERIFY(!c().autoScroll.value());
        nav_->volver();
        QTRY_VERIFY(viejo.isNull());
        QVERIFY(abrir());
        QVERIFY(c().autoScroll.value());
        AppPages::reemplazarAdjunto(QStringLiteral("/perfil"), original);
    }
};

// Because the Q_OBJECT class lives in a .cpp, its generated code has to be included at the end of
// this same file.
NUVRA_PRUEBA(PruebaConsolaSistema)
#include "prueba_consola_sistema.moc"
