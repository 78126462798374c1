#include "marco/aplicacion.h"

#include "marco/errores_globales.h"

#include <QTimer>

namespace nuvra {

namespace {
int profundidadFotograma = 0;

bool esEventoDeFotograma(QEvent::Type t) {
    return t == QEvent::Paint || t == QEvent::LayoutRequest || t == QEvent::UpdateRequest ||
           t == QEvent::Resize;
}
} // namespace

AplicacionNuvra::AplicacionNuvra(int& argc, char** argv) : QApplication(argc, argv) { configurarIdentidad(); }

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

bool AplicacionNuvra::enFotograma() { return profundidadFotograma > 0; }

void AplicacionNuvra::alTerminarFotograma(QObject* contexto, std::function<void()> f) {
    QTimer::singleShot(0, contexto, std::move(f));
}

} // namespace nuvra
