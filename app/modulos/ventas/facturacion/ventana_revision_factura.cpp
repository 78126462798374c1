#include "modulos/ventas/facturacion/ventana_revision_factura.h"

#include "core/theme/app_theme.h"
#include "core/ui/ancho_ventana.h"

#include <QFrame>
#include <QHash>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

namespace nuvra {

VentanaRevisionFactura::VentanaRevisionFactura(QWidget* ventana, Nombres nombres, int altoMaximo,
                                               ResultadoValidacionFactura validacion)
    : DialogoKit(ventana, true)
    , validacion_(std::move(validacion))
    , nombres_(std::move(nombres))
    , altoMaximo_(altoMaximo)
    // Se decide una vez, al abrir: un cambio de tamaño después no cambia la forma.
    , compacta_(anchoVentana(ventana) < kAnchoCompacto) {
    tarjeta_ = new QFrame(this);
    tarjeta_->setObjectName(nombres_.tarjeta);
    tarjeta_->setProperty("dialogo", !compacta_);
    if (compacta_) {
        tarjeta_->setAutoFillBackground(true);
        QPalette pal = tarjeta_->palette();
        pal.setColor(QPalette::Window, AppTheme::actual().dialogo.fondo);
        tarjeta_->setPalette(pal);
    }
    columna_ = new QVBoxLayout(tarjeta_);
    columna_->setContentsMargins(0, 0, 0, 0);
    columna_->setSpacing(0);
}

namespace {

// Lo desplazado de cada área (por su nombre) antes de rehacer el contenido.
QHash<QString, int> desplazamientos(QWidget* contenido) {
    QHash<QString, int> r;
    if (!contenido) return r;
    for (QScrollArea* a : contenido->findChildren<QScrollArea*>())
        if (!a->objectName().isEmpty()) r.insert(a->objectName(), a->verticalScrollBar()->value());
    return r;
}

// El área nueva vuelve a donde estaba la anterior en cuanto su contenido es lo bastante alto:
// el rango de la barra llega hasta después de acomodarse, no al crearla.
void restaurarDesplazamientos(QWidget* contenido, const QHash<QString, int>& valores) {
    for (QScrollArea* a : contenido->findChildren<QScrollArea*>()) {
        const int valor = valores.value(a->objectName(), 0);
        if (valor <= 0) continue;
        QScrollBar* barra = a->verticalScrollBar();
        auto conexion = std::make_shared<QMetaObject::Connection>();
        *conexion =
            QObject::connect(barra, &QScrollBar::rangeChanged, barra, [barra, valor, conexion](int, int max) {
                barra->setValue(std::min(valor, max));
                if (max >= valor) QObject::disconnect(*conexion);
            });
        // Si el usuario desplaza antes, manda lo suyo.
        QObject::connect(barra, &QScrollBar::actionTriggered, barra,
                         [conexion] { QObject::disconnect(*conexion); });
        barra->setValue(std::min(valor, barra->maximum()));
    }
}

} // namespace

void VentanaRevisionFactura::redibujar_() {
    // Rehacer el contenido tras cada elección no debe devolver la lista al principio.
    const QHash<QString, int> desplazado = desplazamientos(contenido_);
    if (contenido_) {
        contenido_->hide();
        columna_->removeWidget(contenido_);
        contenido_->deleteLater();
    }
    contenido_ = new QWidget(tarjeta_);
    contenido_->setObjectName(nombres_.contenido);
    auto* v = new QVBoxLayout(contenido_);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(0);
    encabezado_actual_ = encabezado_();
    v->addWidget(encabezado_actual_);
    auto* desplazable = new QScrollArea(contenido_);
    desplazable->setObjectName(nombres_.cuerpo);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidgetResizable(true);
    desplazable->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cuerpo_actual_ = cuerpo_();
    desplazable->setWidget(cuerpo_actual_);
    v->addWidget(desplazable, 1);
    pie_actual_ = pie_();
    v->addWidget(pie_actual_);
    columna_->addWidget(contenido_);
    acomodar_();
    restaurarDesplazamientos(contenido_, desplazado);
}

QCoro::Task<> VentanaRevisionFactura::capturar_(QPointer<VentanaRevisionFactura> yo, CapturarConceptoRevision accion,
                                                ConceptoRevisionFactura concepto) {
    if (!yo || yo->capturando_ || !accion) co_return;
    yo->capturando_ = true;
    yo->redibujar_();
    try {
        auto tarea = accion(std::move(concepto));
        std::optional<ResultadoValidacionFactura> r = co_await std::move(tarea);
        if (yo && r) yo->validacion_ = std::move(*r);
    } catch (...) {
        if (yo) {
            yo->capturando_ = false;
            yo->redibujar_();
        }
        throw;
    }
    if (!yo) co_return;
    yo->capturando_ = false;
    yo->redibujar_();
}

void VentanaRevisionFactura::acomodar_() {
    if (!tarjeta_) return;
    const QRect zona = rect();
    if (compacta_) {
        tarjeta_->setGeometry(zona);
        return;
    }
    const int ancho = std::max(0, std::min(520, zona.width() - 40));
    const int altoMax = std::max(0, std::min(altoMaximo_, zona.height() - 48));
    int alto = altoMax;
    if (contenido_) {
        // Solo la altura que pide el contenido, sin pasar del máximo.
        int pedido = 0;
        for (QWidget* w : {encabezado_actual_.data(), cuerpo_actual_.data(), pie_actual_.data()}) {
            if (!w) continue;
            pedido += w->hasHeightForWidth() ? w->heightForWidth(ancho) : w->sizeHint().height();
        }
        alto = std::min(altoMax, pedido + 2);
    }
    tarjeta_->setGeometry(zona.x() + (zona.width() - ancho) / 2, zona.y() + (zona.height() - alto) / 2, ancho,
                          alto);
}

void VentanaRevisionFactura::resizeEvent(QResizeEvent* evento) {
    DialogoKit::resizeEvent(evento);
    acomodar_();
}

void VentanaRevisionFactura::paintEvent(QPaintEvent*) {
    if (compacta_) return;
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, qRound(255 * 0.54)));
}

} // namespace nuvra
