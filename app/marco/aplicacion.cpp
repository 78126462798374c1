#include "marco/aplicacion.h"

#include "marco/errores_globales.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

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

class VigiaPrimerFotograma : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override {
        if (evento->type() == QEvent::Paint) {
            objeto->removeEventFilter(this);
            // El pintado termina al volver del filtro: lo pendiente va en la siguiente vuelta.
            QTimer::singleShot(0, this, [this] {
                correrPendientesPrimerFotograma();
                deleteLater();
            });
        }
        return false;
    }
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

bool AplicacionNuvra::notify(QObject* receptor, QEvent* evento) {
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
    auto* vigia = new VigiaPrimerFotograma(&ventana);
    ventana.installEventFilter(vigia);
    QTimer::singleShot(kEsperaMaximaPrimerFotogramaMs, vigia, [] { correrPendientesPrimerFotograma(); });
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
