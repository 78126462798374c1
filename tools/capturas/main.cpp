// Dibuja cada página registrada en claro y oscuro, a 420 px (teléfono) y 1280 px
// (escritorio), en <carpeta>/<pagina>-<tema>-<ancho>.png. Uso:
//     capturas [carpeta] [parte-del-nombre]

#include "core/settings/modo_tema.h"
#include "core/theme/aplicador_tema.h"
#include "galeria.h"
#include "marco/aplicacion.h"
#include "marco/registro.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTextDocument>
#include <QTextStream>
#include <QTimer>
#include <vector>

namespace nuvra::capturas {

namespace {
std::vector<PaginaGaleria>& paginas() {
    static std::vector<PaginaGaleria> p;
    return p;
}

// Deja correr el ciclo de eventos (animaciones de entrada, acomodos diferidos).
void esperar(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Lo que la galería no tolera: una hoja de estilo que Qt no entiende (el widget pierde su
// fondo sin otro aviso) se anota aquí y hace fallar la corrida.
QStringList& avisosDeEstilo() {
    static QStringList a;
    return a;
}
QtMessageHandler manejadorPrevio = nullptr;
void vigilarMensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("Could not parse stylesheet")) ||
        texto.contains(QLatin1String("Could not parse application stylesheet")))
        avisosDeEstilo() << texto;
    if (manejadorPrevio) manejadorPrevio(tipo, contexto, texto);
}

// Los nombres de objeto son claves ASCII fijas; uno con espacios o acentos viene de un texto
// visible y rompe cualquier selector que lo use.
QStringList nombresNoFijos(const QWidget* raiz) {
    static const QRegularExpression clave(QStringLiteral("^[A-Za-z0-9_:.-]*$"));
    QStringList malos;
    for (const QObject* o : raiz->findChildren<QObject*>())
        if (!clave.match(o->objectName()).hasMatch())
            malos << QStringLiteral("%1 \"%2\"")
                         .arg(QLatin1String(o->metaObject()->className()), o->objectName());
    return malos;
}

// Textos que no caben en su widget a la vista: etiquetas de un renglón más anchas que su
// caja, etiquetas que se parten en más alto del que tienen y botones más angostos que su
// texto. Se listan para revisarlos; no hacen fallar la corrida (un texto elidido a
// propósito también sale aquí).
QStringList textosCortados(const QWidget* raiz) {
    QStringList r;
    const auto nombre = [](const QWidget* w, const QString& texto) {
        return QStringLiteral("%1#%2 \"%3\"")
            .arg(QLatin1String(w->metaObject()->className()), w->objectName(), texto.left(60));
    };
    for (const QLabel* l : raiz->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty() || l->textFormat() == Qt::RichText || l->width() <= 0)
            continue;
        if (Qt::mightBeRichText(l->text())) continue;
        const QRect caja = l->contentsRect();
        if (l->wordWrap()) {
            if (l->heightForWidth(l->width()) > l->height() + 1) r << nombre(l, l->text());
        } else {
            const int ancho = l->fontMetrics().horizontalAdvance(l->text().section(QLatin1Char('\n'), 0, 0));
            if (ancho > caja.width() + 1) r << nombre(l, l->text());
        }
    }
    for (const QAbstractButton* b : raiz->findChildren<QAbstractButton*>()) {
        if (!b->isVisible() || b->text().isEmpty() || b->width() <= 0) continue;
        // El botón de acción dentro de un campo muestra solo su icono; su texto es el nombre.
        if (b->inherits("QLineEditIconButton")) continue;
        if (b->sizeHint().width() > b->width() + 1) r << nombre(b, b->text());
    }
    return r;
}

int altoNatural(QWidget* contenido, int ancho) {
    int alto = contenido->hasHeightForWidth() ? contenido->heightForWidth(ancho) : -1;
    if (alto <= 0 && contenido->layout() && contenido->layout()->hasHeightForWidth())
        alto = contenido->layout()->totalHeightForWidth(ancho);
    if (alto <= 0) alto = contenido->sizeHint().height();
    return qBound(320, alto, 3200);
}
} // namespace

int registrarPagina(PaginaGaleria pagina) {
    paginas().push_back(std::move(pagina));
    return int(paginas().size());
}

} // namespace nuvra::capturas

namespace {

// Dibuja la galería y devuelve el estado del programa. Los servicios que registran las
// pantallas se cierran después, con la aplicación todavía viva.
int dibujarCapturas(int argc, char** argv) {
    using namespace nuvra;
    using namespace nuvra::capturas;
    const QString carpeta = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("build/capturas");
    const QString filtro = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QDir().mkpath(carpeta);
    QTextStream salida(stdout);

    manejadorPrevio = qInstallMessageHandler(vigilarMensajes);
    AplicadorTema aplicador;
    int hechas = 0;
    QStringList nombresMalos;
    for (const auto& [modo, tema] :
         {std::pair{ModoTema::light, "claro"}, std::pair{ModoTema::dark, "oscuro"}}) {
        aplicador.aplicar(modo);
        const QList<int> anchosBase{420, 1280};
        QList<int> anchos = anchosBase;
        for (const auto& p : paginas())
            for (int a : p.anchos)
                if (!anchos.contains(a)) anchos.push_back(a);
        for (int ancho : anchos) {
            for (const auto& p : paginas()) {
                if (!filtro.isEmpty() && !p.nombre.contains(filtro)) continue;
                if (!(p.anchos.isEmpty() ? anchosBase : p.anchos).contains(ancho)) continue;
                QMainWindow ventana;
                ventana.setWindowTitle(p.nombre);
                QWidget* contenido = p.construir();
                ventana.setCentralWidget(contenido);
                const int alto = p.alto > 0 ? p.alto : altoNatural(contenido, ancho);
                ventana.resize(ancho, alto);
                ventana.show();
                esperar(60);
                // Sin foco en ningún campo: la captura muestra el estado de reposo.
                if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
                if (p.alMostrar) p.alMostrar(ventana);
                esperar(420);
                if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
                for (const QString& t : textosCortados(&ventana))
                    salida << "Texto cortado en " << p.nombre << "-" << tema << "-" << ancho << ": " << t
                           << Qt::endl;
                for (const QString& n : nombresNoFijos(&ventana))
                    if (!nombresMalos.contains(n)) nombresMalos << p.nombre + QStringLiteral(": ") + n;
                const QString archivo = QDir(carpeta).filePath(
                    QStringLiteral("%1-%2-%3.png").arg(p.nombre, QLatin1String(tema)).arg(ancho));
                if (!ventana.grab().save(archivo)) {
                    salida << "No se pudo guardar " << archivo << Qt::endl;
                    return 1;
                }
                ++hechas;
            }
        }
    }
    salida << hechas << " capturas en " << QDir(carpeta).absolutePath() << Qt::endl;
    qInstallMessageHandler(manejadorPrevio);
    if (!avisosDeEstilo().isEmpty()) {
        salida << avisosDeEstilo().size() << " avisos de hojas de estilo que Qt no pudo leer" << Qt::endl;
        return 1;
    }
    if (!nombresMalos.isEmpty()) {
        salida << "Nombres de objeto que no son claves ASCII fijas:" << Qt::endl;
        for (const QString& n : nombresMalos)
            salida << "  " << n << Qt::endl;
        return 1;
    }
    return hechas > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    // Las pantallas piden datos a sus servicios: a un puerto cerrado de la propia máquina,
    // nunca al servidor de verdad, para que la galería no dependa de la red.
    qputenv("NUVRA_API_URL", "http://127.0.0.1:9");
    qputenv("NUVRA_UPDATE_URL", "https://127.0.0.1:9/version.json");
    qputenv("NUVRA_PUBLIC_URL", "http://127.0.0.1:9");
    nuvra::AplicacionNuvra app(argc, argv);
    const int estado = dibujarCapturas(argc, argv);
    nuvra::cerrarRegistroAlSalir();
    return estado;
}
