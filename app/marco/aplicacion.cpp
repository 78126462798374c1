#include "marco/aplicacion.h"

#include "marco/errores_globales.h"
#include "marco/texto.h"

#include <QBackingStore>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <utility>
#include <vector>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace nuvra {

namespace {
int profundidadFotograma = 0;

bool esEventoDeFotograma(QEvent::Type t) {
    return t == QEvent::Paint || t == QEvent::LayoutRequest || t == QEvent::UpdateRequest ||
           t == QEvent::Resize;
}

// Si la ventana no se pinta en este tiempo, lo pendiente arranca de todos modos.
constexpr int kEsperaMaximaPrimerFotogramaMs = 2000;

struct PendienteFotograma {
    QPointer<QObject> contexto;
    std::function<void()> f;
};

struct EstadoPrimerFotograma {
    bool vigilado = false;
    bool pintado = false;
    std::vector<PendienteFotograma> pendientes;
};

EstadoPrimerFotograma& primerFotograma() {
    static EstadoPrimerFotograma e;
    return e;
}

void correrPendientesPrimerFotograma() {
    auto& e = primerFotograma();
    if (e.pintado) return;
    e.pintado = true;
    // Lo que un pendiente pida al correr ya no espera: el fotograma pasó.
    auto pendientes = std::exchange(e.pendientes, {});
    for (auto& p : pendientes) {
        if (p.contexto) p.f();
    }
}

// Pide al sistema, de una sola vez, las páginas de memoria de [inicio, inicio + bytes).
bool reservarPaginas(const void* inicio, qsizetype bytes) {
#if defined(Q_OS_LINUX) && defined(MADV_POPULATE_WRITE)
    if (!inicio || bytes <= 0) return false;
    const auto pagina = static_cast<quintptr>(sysconf(_SC_PAGESIZE));
    const auto desde = reinterpret_cast<quintptr>(inicio) & ~(pagina - 1);
    const auto hasta = reinterpret_cast<quintptr>(inicio) + static_cast<quintptr>(bytes);
    // Solo prepara las páginas: su contenido no cambia.
    return madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_POPULATE_WRITE) == 0;
#else
    Q_UNUSED(inicio);
    Q_UNUSED(bytes);
    return false;
#endif
}

// Corre `alPintar` en la vuelta que sigue al primer dibujo de `ventana`; si la ventana aún no
// se muestra, además deja listo su búfer de dibujo al exponerse por primera vez.
class VigiaPrimerFotograma : public QObject {
public:
    VigiaPrimerFotograma(QWidget* ventana, std::function<void()> alPintar)
        : QObject(ventana)
        , ventana_(ventana)
        , alPintar_(std::move(alPintar)) {
        ventana->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        // La ventana nativa existe al mostrarse; su primera exposición llega justo antes del
        // primer dibujo, ya con el tamaño que le dio el sistema.
        if (evento->type() == QEvent::Show && objeto == ventana_ && !nativa_) {
            nativa_ = ventana_->windowHandle();
            if (nativa_) nativa_->installEventFilter(this);
        } else if (evento->type() == QEvent::Expose && objeto == nativa_ && nativa_->isExposed()) {
            nativa_->removeEventFilter(this);
            AplicacionNuvra::prepararBuferDeVentana(*ventana_);
        } else if (evento->type() == QEvent::Paint && objeto == ventana_) {
            objeto->removeEventFilter(this);
            // El pintado termina al volver del filtro: lo pendiente va en la siguiente vuelta.
            QTimer::singleShot(0, this, [this] { disparar(); });
        }
        return false;
    }

public:
    // Una sola vez: tras el primer dibujo o, si la ventana no llega a pintarse, al vencer la
    // espera.
    void disparar() {
        if (hecho_) return;
        hecho_ = true;
        alPintar_();
        deleteLater();
    }

private:
    QWidget* ventana_;
    std::function<void()> alPintar_;
    bool hecho_ = false;
    QPointer<QWindow> nativa_;
};
} // namespace

AplicacionNuvra::AplicacionNuvra(int& argc, char** argv)
    : QApplication(argc, argv) {
    configurarIdentidad();
}

void AplicacionNuvra::configurarIdentidad() {
    QCoreApplication::setOrganizationName(QStringLiteral("Tramonta"));
    QCoreApplication::setApplicationName(QStringLiteral("Nuvra"));
}

void AplicacionNuvra::textoPlanoAlPreparar(QObject* receptor, QEvent* evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::Polish && tipo != QEvent::Paint) return;
    auto* etiqueta = qobject_cast<QLabel*>(receptor);
    if (!etiqueta) return;
    if (tipo == QEvent::Polish && etiqueta->textFormat() == Qt::AutoText) etiqueta->setTextFormat(Qt::PlainText);
    // Al prepararse, y antes de cada dibujo, por el texto que se le puso después.
    if (const QString texto = etiqueta->text(); necesitaTextoVisible(texto)) etiqueta->setText(textoVisible(texto));
}

bool AplicacionNuvra::notify(QObject* receptor, QEvent* evento) {
    textoPlanoAlPreparar(receptor, evento);
    const bool fotograma = esEventoDeFotograma(evento->type());
    if (fotograma) ++profundidadFotograma;
    bool r = false;
    try {
        r = QApplication::notify(receptor, evento);
    } catch (...) {
        reportarExcepcionUi(std::current_exception(),
                            QStringLiteral("evento %1 en %2")
                                .arg(int(evento->type()))
                                .arg(QString::fromLatin1(receptor->metaObject()->className())));
    }
    if (fotograma) --profundidadFotograma;
    return r;
}

bool AplicacionNuvra::enFotograma() {
    return profundidadFotograma > 0;
}

void AplicacionNuvra::vigilarPrimerFotograma(QWidget& ventana) {
    auto& e = primerFotograma();
    if (e.vigilado || e.pintado) return;
    e.vigilado = true;
    auto* vigia = new VigiaPrimerFotograma(&ventana, [] { correrPendientesPrimerFotograma(); });
    QTimer::singleShot(kEsperaMaximaPrimerFotogramaMs, vigia, [vigia] { vigia->disparar(); });
    // Ya a la vista (con la pantalla de arranque): lo que cuenta es el dibujo de lo que se arma
    // ahora, que se pide entero.
    if (ventana.isVisible()) ventana.update();
}

void AplicacionNuvra::alPintarsePorPrimeraVez(QWidget& ventana, std::function<void()> f) {
    auto* vigia = new VigiaPrimerFotograma(&ventana, std::move(f));
    QTimer::singleShot(kEsperaMaximaPrimerFotogramaMs, vigia, [vigia] { vigia->disparar(); });
}

bool AplicacionNuvra::prepararBuferDeVentana(QWidget& ventana) {
    // Solo donde el búfer es una imagen que existe desde que se le da tamaño (X11 y la
    // plataforma sin pantalla); en Wayland, por ejemplo, aparece al empezar a dibujar.
    const QString plataforma = QGuiApplication::platformName();
    if (plataforma != QLatin1String("xcb") && plataforma != QLatin1String("offscreen")) return false;
    // Un widget hijo comparte el búfer de su ventana: no es quien le da el tamaño.
    if (!ventana.isWindow()) return false;
    QBackingStore* bufer = ventana.backingStore();
    if (!bufer || ventana.size().isEmpty()) return false;
    // El mismo tamaño que le daría el primer dibujo, que entonces ya lo encuentra hecho.
    if (bufer->size() != ventana.size()) bufer->resize(ventana.size());
    QPaintDevice* destino = bufer->paintDevice();
    if (!destino || destino->devType() != QInternal::Image) return false;
    const auto* imagen = static_cast<const QImage*>(destino);
    return reservarPaginas(imagen->constBits(), imagen->sizeInBytes());
}

void AplicacionNuvra::trasPrimerFotograma(QObject* contexto, std::function<void()> f) {
    auto& e = primerFotograma();
    if (!e.vigilado || e.pintado) {
        f();
        return;
    }
    e.pendientes.push_back({QPointer<QObject>(contexto), std::move(f)});
}

void AplicacionNuvra::alTerminarFotograma(QObject* contexto, std::function<void()> f) {
    QTimer::singleShot(0, contexto, std::move(f));
}

} // namespace nuvra
