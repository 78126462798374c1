#include "galeria.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <QMainWindow>
#include <QScrollArea>
#include <QWidget>

namespace nuvra::capturas {

namespace {
std::vector<PaginaGaleria>& paginas() {
    static std::vector<PaginaGaleria> p;
    return p;
}

int altoNatural(QWidget* contenido, int ancho) {
    int alto = contenido->hasHeightForWidth() ? contenido->heightForWidth(ancho) : -1;
    if (alto <= 0 && contenido->layout() && contenido->layout()->hasHeightForWidth())
        alto = contenido->layout()->totalHeightForWidth(ancho);
    if (alto <= 0) alto = contenido->sizeHint().height();
    return qBound(320, alto, 3200);
}
} // namespace

namespace {
class DesplazableGaleria : public QScrollArea {
public:
    explicit DesplazableGaleria(QWidget* contenido) {
        setFrameShape(QFrame::NoFrame);
        setWidgetResizable(true);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidget(contenido);
    }
    bool hasHeightForWidth() const override { return widget()->hasHeightForWidth(); }
    int heightForWidth(int ancho) const override {
        const QWidget* w = widget();
        if (w->hasHeightForWidth()) return w->heightForWidth(ancho);
        if (w->layout() && w->layout()->hasHeightForWidth()) return w->layout()->totalHeightForWidth(ancho);
        return w->sizeHint().height();
    }
    QSize sizeHint() const override { return widget()->sizeHint(); }
};
} // namespace

QWidget* desplazableGaleria(QWidget* contenido) {
    return new DesplazableGaleria(contenido);
}

int registrarPagina(PaginaGaleria pagina) {
    paginas().push_back(std::move(pagina));
    return int(paginas().size());
}

const std::vector<PaginaGaleria>& paginasGaleria() {
    return paginas();
}

QList<int> anchosDePagina(const PaginaGaleria& p) {
    return p.anchos.isEmpty() ? QList<int>{420, anchoEscritorio} : p.anchos;
}

QList<QSize> ventanasEscritorio() {
    return {QSize(anchoEscritorio, altoVentanaEscritorio), QSize(anchoEscritorio, 680), QSize(900, 600)};
}

QString nombreDeVentana(QSize tam) {
    return QStringLiteral("%1x%2").arg(tam.width()).arg(tam.height());
}

void dejarCorrer(int ms) {
    QElapsedTimer t;
    t.start();
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    } while (t.elapsed() < ms);
}

void mostrarPaginaGaleria(QMainWindow& ventana, const PaginaGaleria& p, QSize tam, int esperaMs) {
    ventana.setWindowTitle(p.nombre);
    // Como en el programa, la página llega a una ventana que ya tiene su ancho.
    ventana.resize(tam.width(), tam.height() > 0 ? tam.height() : p.alto > 0 ? p.alto : 720);
    QWidget* contenido = p.construir();
    ventana.setCentralWidget(contenido);
    const int alto = tam.height() > 0 ? tam.height()
                     : p.alto > 0     ? p.alto
                                      : altoNatural(contenido, tam.width());
    ventana.resize(tam.width(), alto);
    ventana.show();
    dejarCorrer(esperaMs / 8);
    // Sin foco en ningún campo: la captura muestra el estado de reposo.
    if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
    if (p.alMostrar) p.alMostrar(ventana);
    asentarPaginaGaleria(ventana, esperaMs - esperaMs / 8);
}

namespace {
// Dónde está cada pieza visible de la ventana: dos vueltas con el mismo resultado son una
// ventana quieta.
QList<std::pair<const QWidget*, QRect>> acomodoDe(const QMainWindow& ventana) {
    QList<std::pair<const QWidget*, QRect>> r;
    for (const QWidget* w : ventana.findChildren<QWidget*>())
        if (w->isVisibleTo(&ventana)) r.append({w, w->geometry()});
    return r;
}
} // namespace

void asentarPaginaGaleria(QMainWindow& ventana, int esperaMs) {
    dejarCorrer(esperaMs);
    // Una animación de entrada (una sección que se abre, una hoja que sube) termina antes de
    // revisar o dibujar; las que se repiten sin fin (un indicador de carga) no se esperan.
    const auto animando = [&ventana] {
        for (const QAbstractAnimation* a : ventana.findChildren<QAbstractAnimation*>())
            if (a->state() == QAbstractAnimation::Running && a->loopCount() >= 0) return true;
        return false;
    };
    for (int ms = 0; ms < 800 && animando(); ms += 20)
        dejarCorrer(20);
    if (QWidget* foco = QApplication::focusWidget()) foco->clearFocus();
    // Lo que la página rehízo y dejó por borrar se va y los acomodos pendientes se hacen, hasta
    // que una vuelta entera del ciclo no mueve nada: lo que se revisa o se dibuja es el estado
    // quieto, no uno a medio cambio (un temporizador de la página que vence en la última vuelta
    // deja piezas nuevas aún sin acomodar). Cada vuelta termina acomodando, no atendiendo eventos.
    QList<std::pair<const QWidget*, QRect>> antes;
    for (int vuelta = 0; vuelta < 100; ++vuelta) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        auto ahora = acomodoDe(ventana);
        if (vuelta > 0 && ahora == antes) break;
        antes = std::move(ahora);
    }
}

} // namespace nuvra::capturas
