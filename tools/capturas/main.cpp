// Dibuja cada página registrada en claro y oscuro, a 420 px (teléfono) y 1280 px
// (escritorio), en <carpeta>/<pagina>-<tema>-<ancho>.png, y las de escritorio además en las
// ventanas de 1280×720, 1280×680 y 900×600, en <pagina>-<tema>-1280x720.png y así. Anota lo que no cabe o se encima
// (revision_acomodo.h). Uso:
//     capturas [carpeta] [parte-del-nombre]

#include "core/settings/modo_tema.h"
#include "core/theme/aplicador_tema.h"
#include "core/ui/rueda_solo_con_foco.h"
#include "galeria.h"
#include "marco/aplicacion.h"
#include "marco/registro.h"
#include "revision_acomodo.h"
#include "revision_contraste.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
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

// Lo que la galería no tolera: una hoja de estilo que Qt no entiende (el widget pierde su
// fondo sin otro aviso) o un acomodo que Qt rechaza (el widget queda fuera de todo acomodo)
// se anota aquí y hace fallar la corrida.
QStringList& avisosDeEstilo() {
    static QStringList a;
    return a;
}
QtMessageHandler manejadorPrevio = nullptr;
void vigilarMensajes(QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
    if (texto.contains(QLatin1String("Could not parse stylesheet")) ||
        texto.contains(QLatin1String("Could not parse application stylesheet")) ||
        texto.startsWith(QLatin1String("QLayout")) || texto.startsWith(QLatin1String("QWidget::setLayout")) ||
        texto.startsWith(QLatin1String("QBoxLayout")) || texto.startsWith(QLatin1String("QGridLayout")) ||
        texto.startsWith(QLatin1String("QFormLayout")))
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

} // namespace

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
        // Los anchos de todas las páginas; las de 1280 px, además, en las ventanas de escritorio.
        QList<QSize> tamanos;
        for (const auto& p : paginasGaleria())
            for (int a : anchosDePagina(p)) {
                if (!tamanos.contains(QSize(a, 0))) tamanos.push_back(QSize(a, 0));
                if (a == anchoEscritorio)
                    for (const QSize v : ventanasEscritorio())
                        if (!tamanos.contains(v)) tamanos.push_back(v);
            }
        for (const QSize tam : tamanos) {
            for (const auto& p : paginasGaleria()) {
                if (!filtro.isEmpty() && !p.nombre.contains(filtro)) continue;
                const bool ventanaFija = tam.height() > 0;
                if (ventanaFija ? (p.aSuTamano || !anchosDePagina(p).contains(anchoEscritorio))
                                : !anchosDePagina(p).contains(tam.width()))
                    continue;
                QMainWindow ventana;
                mostrarPaginaGaleria(ventana, p, tam, 480);
                const QString medida = ventanaFija ? nombreDeVentana(tam) : QString::number(tam.width());
                const QString cual =
                    p.nombre + QLatin1Char('-') + QLatin1String(tema) + QLatin1Char('-') + medida;
                if (ventanaFija && ventana.size() != tam)
                    salida << "La ventana de " << cual << " creció a " << ventana.width() << "x"
                           << ventana.height() << Qt::endl;
                for (const QString& t : defectosDeAcomodo(&ventana))
                    salida << "En " << cual << ": " << t << Qt::endl;
                const QImage imagen = ventana.grab().toImage();
                if (modo == ModoTema::dark)
                    for (const QString& t : defectosDeContraste(&ventana, imagen))
                        salida << "En " << cual << ": " << t << Qt::endl;
                for (const QString& n : nombresNoFijos(&ventana))
                    if (!nombresMalos.contains(n)) nombresMalos << p.nombre + QStringLiteral(": ") + n;
                const QString archivo = QDir(carpeta).filePath(cual + QStringLiteral(".png"));
                if (!imagen.save(archivo)) {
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
        salida << avisosDeEstilo().size() << " avisos de hojas de estilo o acomodos que Qt no aceptó:" << Qt::endl;
        for (const QString& a : avisosDeEstilo())
            salida << "  " << a << Qt::endl;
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
    nuvra::instalarRuedaSoloConFoco();
    const int estado = dibujarCapturas(argc, argv);
    nuvra::cerrarRegistroAlSalir();
    return estado;
}
