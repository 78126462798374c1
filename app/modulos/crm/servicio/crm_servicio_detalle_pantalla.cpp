#include "modulos/crm/servicio/crm_servicio_detalle_pantalla.h"

#include "core/ui/app_titulo_appbar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/crm/servicio/crm_servicio_detalle_controller.h"

#include <QLabel>
#include <QVBoxLayout>

namespace nuvra {

CrmServicioDetallePantalla::CrmServicioDetallePantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CrmServicioDetalleController>()) {
    setObjectName(QStringLiteral("crmServicioDetallePantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Hoja de trabajo"), this));
    estado_ = new QLabel;
    estado_->setObjectName(QStringLiteral("estadoHoja"));
    estado_->setWordWrap(true);
    estado_->setAlignment(Qt::AlignCenter);
    estado_->setContentsMargins(16, 24, 16, 24);
    raiz->addWidget(estado_);
    raiz->addStretch(1);
    alCambiar(this, c_.servicio, [this](const auto&) { redibujar_(); });
    alCambiar(this, c_.cargando, [this](bool) { redibujar_(); });
    alCambiar(this, c_.bloqueoPropio, [this](bool) { redibujar_(); });
    alCambiar(this, c_.bloqueadaPor, [this](const QString&) { redibujar_(); });
    redibujar_();
}

QString CrmServicioDetallePantalla::textoEstado() const {
    return estado_->text();
}

void CrmServicioDetallePantalla::redibujar_() {
    const auto s = c_.servicio.value();
    if (!s) {
        if (c_.cargando.value()) {
            estado_->setText(QStringLiteral(u"Cargando…"));
        } else if (c_.idServicio <= 0) {
            estado_->setText(QStringLiteral("Abre la hoja desde la lista (falta el folio)."));
        } else {
            estado_->setText(QStringLiteral("Hoja no encontrada"));
        }
        return;
    }
    QString linea = s->titulo.trimmed().isEmpty() ? QStringLiteral("Hoja #") + QString::number(s->idServicio.value_or(0))
                                                  : s->titulo.trimmed();
    linea += QStringLiteral(u" · ") + s->nombreClienteMostrar();
    QString candado;
    if (!c_.hojaEditable()) {
        candado = QStringLiteral("Hoja cerrada: solo lectura hasta reabrir");
    } else if (!c_.bloqueadaPor.value().isEmpty()) {
        candado = QStringLiteral(u"La está usando ") + c_.bloqueadaPor.value();
    } else if (!c_.bloqueoPropio.value()) {
        candado = QStringLiteral(u"Sin control de edición (p. ej. tras documento)");
    }
    estado_->setText(candado.isEmpty() ? linea : linea + u'\n' + candado);
}

} // namespace nuvra
