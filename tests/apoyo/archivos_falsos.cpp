/*
 * Records what the code asks of the system's file handling and answers with what the test has set,
 * without touching the system. Opening and sharing run alEntregar first and note the call
 * afterwards. The two functions at the end work on the real notice: both find its page through its
 * visible button, then read its message or press one of its buttons.
 */
#include "apoyo/archivos_falsos.h"

#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/texto_lineas.h"

#include <QApplication>
#include <QPushButton>

namespace nuvra::pruebas {

namespace {
// Corre una copia: `alEntregar` puede quitarse o cambiarse a sí mismo mientras corre, y lo que
// captura debe seguir vivo hasta que termine.
void entregar(const std::function<void()>& alEntregar) {
    if (!alEntregar) return;
    const auto copia = alEntregar;
    copia();
}
} // namespace

QCoro::Task<> PlataformaArchivosFalsa::compartir(QList<ArchivoCompartir> archivos, QString texto, QString) {
    // Runs before compartidos changes, so alEntregar doesn't see this delivery noted yet.
    entregar(alEntregar);
    for (const auto& a : archivos)
        compartidos << a.ruta;
    // The text closes the entry even when empty, so sharing two files adds three strings.
    compartidos << texto;
    co_return;
}

QCoro::Task<ResultadoAbrirArchivo> PlataformaArchivosFalsa::abrirArchivo(QString ruta, QString) {
    entregar(alEntregar);
    abiertos << ruta;
    ResultadoAbrirArchivo r = respuesta;
    co_return r;
}

QCoro::Task<QStringList> PlataformaArchivosFalsa::elegirArchivos(QStringList extensiones, bool) {
    extensionesPedidas = extensiones;
    co_return QStringList(elegidos);
}

QCoro::Task<std::optional<QString>> PlataformaArchivosFalsa::guardarArchivo(QString titulo, QString nombre,
                                                                            QStringList extensiones, QByteArray bytes) {
    guardados.append({titulo, nombre, extensiones, bytes});
    co_return rutaAlGuardar;
}

namespace {

// La página del aviso: la que tiene a la vista el botón «Guardar como…».
PaginaModal* paginaAvisoArchivo() {
    // allWidgets() also gives hidden widgets, so a closed notice that is still waiting to be
    // deleted is passed over by isVisible().
    for (QWidget* w : QApplication::allWidgets()) {
        auto* b = qobject_cast<QPushButton*>(w);
        if (!b || !b->isVisible() || b->objectName() != u"confirmar" ||
            b->text() != QStringLiteral(u"Guardar como…"))
            continue;
        for (QWidget* p = b->parentWidget(); p; p = p->parentWidget())
            if (auto* pagina = qobject_cast<PaginaModal*>(p)) return pagina;
    }
    return nullptr;
}

} // namespace

QString avisoArchivoNoAbierto() {
    PaginaModal* pagina = paginaAvisoArchivo();
    auto* mensaje = pagina ? pagina->findChild<TextoLineas*>(QStringLiteral("mensaje")) : nullptr;
    return mensaje ? mensaje->texto() : QString();
}

bool contestarAvisoArchivoNoAbierto(const QString& boton) {
    PaginaModal* pagina = paginaAvisoArchivo();
    // With no notice, or no button of that name in it, nothing is pressed and the result is false.
    auto* b = pagina ? pagina->findChild<QPushButton*>(boton) : nullptr;
    if (!b) return false;
    b->click();
    return true;
}

} // namespace nuvra::pruebas
