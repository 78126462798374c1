#include "modulos/articulos/dialogo_crear_etiqueta_rapida.h"

#include "core/ui/app_modal_pantalla_completa.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

QCoro::Task<std::optional<QString>> mostrarDialogoCrearEtiquetaRapida(QString nombreGrupo, QWidget* context) {
    auto campo = std::make_shared<QPointer<QLineEdit>>();
    ConstructorContenidoModal contenido = [campo](PaginaModal&) -> QWidget* {
        auto* w = new QWidget;
        auto* columna = new QVBoxLayout(w);
        auto* etiqueta = new QLabel(QStringLiteral("Nombre"), w);
        etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
        columna->addWidget(etiqueta);
        auto* e = new QLineEdit(w);
        e->setObjectName(QStringLiteral("nombreEtiquetaRapida"));
        e->setPlaceholderText(QStringLiteral("Ej. Hikvision"));
        columna->addWidget(e);
        *campo = e;
        QTimer::singleShot(0, e, [e] { e->setFocus(); });
        return w;
    };
    ConstructorAccionesModal acciones = [campo](PaginaModal& pagina) -> QList<QWidget*> {
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("cancelarEtiquetaRapida"));
        cancelar->setAutoDefault(false);
        auto* agregar = new QPushButton(QStringLiteral("Agregar"));
        agregar->setObjectName(QStringLiteral("agregarEtiquetaRapida"));
        agregar->setProperty("tipo", QStringLiteral("lleno"));
        // Enter no envía: solo el botón.
        agregar->setAutoDefault(false);
        QPointer<PaginaModal> p(&pagina);
        QObject::connect(cancelar, &QPushButton::clicked, cancelar, [p] {
            if (p) p->cerrarCon(std::any());
        });
        QObject::connect(agregar, &QPushButton::clicked, agregar, [p, campo] {
            if (!p || !*campo) return;
            const QString nombre = (*campo)->text().trimmed();
            if (!nombre.isEmpty()) p->cerrarCon(std::any(nombre));
        });
        return {cancelar, agregar};
    };
    const std::optional<QString> r = co_await AppModalPantallaCompleta::mostrarConAcciones<QString>(
        acciones, contenido, QStringLiteral("Nueva etiqueta en ") + nombreGrupo, context);
    if (!r || r->trimmed().isEmpty()) co_return std::nullopt;
    co_return r->trimmed();
}

} // namespace nuvra
