#include "core/ui/cmb_busqueda_clave_sat.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "services/api_sat_catalogo_service.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

namespace nuvra {

QString extraerClaveDeEtiquetaSat(const QString& texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return {};
    qsizetype i = t.indexOf(QStringLiteral(" - "));
    if (i <= 0) i = t.indexOf(QStringLiteral(" — "));
    if (i <= 0) return t;
    return t.left(i).trimmed();
}

QString CmbBusquedaClaveSat::etiquetaConGuion(const ClaveSatItem& item) {
    if (item.descripcion.trimmed().isEmpty()) return item.clave;
    return item.clave + QStringLiteral(" - ") + item.descripcion;
}

CmbBusquedaClaveSat::CmbBusquedaClaveSat(TipoBusquedaClaveSat tipo, const QString& claveActual,
                                         const QString& titulo, const QString& pista,
                                         std::function<void(const QString&)> alCambiar, QWidget* parent)
    : QWidget(parent)
    , tipo_(tipo)
    , alCambiar_(std::move(alCambiar)) {
    setObjectName(QStringLiteral("cmbBusquedaClaveSat"));
    auto* etiqueta = new QLabel(titulo);
    etiqueta->setObjectName(QStringLiteral("titulo"));
    etiqueta->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));

    txtBusqueda_ = new QLineEdit;
    txtBusqueda_->setObjectName(QStringLiteral("busquedaClaveSat"));
    txtBusqueda_->setPlaceholderText(pista);
    txtBusqueda_->installEventFilter(this);
    auto* finalFila = new QHBoxLayout(txtBusqueda_);
    finalFila->setContentsMargins(0, 0, 10, 0);
    finalFila->addStretch(1);
    giro_ = new IndicadorCircular(16, 2);
    giro_->setObjectName(QStringLiteral("buscando"));
    giro_->hide();
    auto* lupa = new QLabel;
    lupa->setObjectName(QStringLiteral("lupa"));
    lupa->setPixmap(iconoMaterial(QStringLiteral("search"), AppTheme::actual().colores.onSurfaceVariant, 18)
                        .pixmap(18, 18));
    finalFila->addWidget(giro_, 0, Qt::AlignVCenter);
    finalFila->addWidget(lupa, 0, Qt::AlignVCenter);
    txtBusqueda_->setTextMargins(0, 0, 24, 0);

    panel_ = new QFrame;
    panel_->setObjectName(QStringLiteral("panelResultados"));
    panel_->setProperty("tarjeta", true);
    panel_->setStyleSheet(QStringLiteral("QFrame#panelResultados { border-radius: 8px; }"));
    auto* sombra = new QGraphicsDropShadowEffect(panel_);
    sombra->setBlurRadius(8);
    sombra->setOffset(0, 2);
    sombra->setColor(QColor(0, 0, 0, 60));
    panel_->setGraphicsEffect(sombra);
    lista_ = new QListWidget;
    lista_->setObjectName(QStringLiteral("resultadosClaveSat"));
    lista_->setFrameShape(QFrame::NoFrame);
    lista_->setWordWrap(true);
    lista_->setTextElideMode(Qt::ElideRight);
    // Sin foco propio: tocar una fila no le quita el foco al campo.
    lista_->setFocusPolicy(Qt::NoFocus);
    auto* columnaPanel = new QVBoxLayout(panel_);
    columnaPanel->setContentsMargins(0, 4, 0, 4);
    columnaPanel->addWidget(lista_);
    panel_->hide();

    auto* columna = new QVBoxLayout(this);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    columna->addWidget(etiqueta);
    columna->addWidget(txtBusqueda_);
    columna->addWidget(panel_);

    espera_.setSingleShot(true);
    espera_.setInterval(kEsperaMs);
    connect(&espera_, &QTimer::timeout, this,
            [this] { lanzar(buscar_(this, txtBusqueda_->text()), QStringLiteral("Clave SAT")); });
    // textEdited solo llega por lo que escribe el usuario, nunca por setText.
    connect(txtBusqueda_, &QLineEdit::textEdited, this, [this](const QString& t) { onTextoCambiado_(t); });
    connect(lista_, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* it) { seleccionar_(lista_->row(it)); });

    aplicarClaveInicial_(claveActual);
}

void CmbBusquedaClaveSat::setClaveActual(const QString& clave) {
    if (clave == claveActual_ || txtBusqueda_->hasFocus()) return;
    aplicarClaveInicial_(clave);
}

void CmbBusquedaClaveSat::aplicarClaveInicial_(const QString& claveCruda) {
    claveActual_ = claveCruda;
    const QString clave = claveCruda.trimmed();
    const quint64 vuelta = ++vueltaResolucion_;
    txtBusqueda_->setText(clave);
    if (clave.isEmpty() || !buscarSiExiste<ApiSatCatalogoService>()) return;
    lanzar(resolver_(this, clave, vuelta), QStringLiteral("Clave SAT"));
}

QCoro::Task<> CmbBusquedaClaveSat::resolver_(QPointer<CmbBusquedaClaveSat> self, QString clave,
                                             quint64 vuelta) {
    auto* api = buscarSiExiste<ApiSatCatalogoService>();
    if (!api) co_return;
    std::optional<ClaveSatItem> item;
    try {
        if (self->tipo_ == TipoBusquedaClaveSat::prodServ)
            item = co_await api->resolverClaveProdServ(clave);
        else
            item = co_await api->resolverClaveUnidad(clave);
    } catch (...) {
        // Sin resolución queda la clave sola.
    }
    // Una clave más nueva o lo que el usuario ya escribió mandan sobre esta respuesta.
    if (!self || self->vueltaResolucion_ != vuelta || self->txtBusqueda_->text() != clave) co_return;
    if (item) self->txtBusqueda_->setText(etiquetaConGuion(*item));
}

void CmbBusquedaClaveSat::onTextoCambiado_(const QString& texto) {
    ++vueltaResolucion_;
    if (alCambiar_) alCambiar_(extraerClaveDeEtiquetaSat(texto));
    espera_.start();
}

QCoro::Task<> CmbBusquedaClaveSat::buscar_(QPointer<CmbBusquedaClaveSat> self, QString texto) {
    auto* api = buscarSiExiste<ApiSatCatalogoService>();
    if (!self || !api) co_return;
    self->ponerOcupado_(true);
    self->listaVisible_ = true;
    self->pintarLista_();
    const QString q = texto.trimmed();
    QList<ClaveSatItem> items;
    bool fallo = false;
    try {
        if (self->tipo_ == TipoBusquedaClaveSat::prodServ)
            items = co_await api->buscarClaveProdServ(q);
        else
            items = co_await api->buscarClaveUnidad(q);
    } catch (...) {
        fallo = true;
    }
    if (!self) co_return;
    self->mostrarResultados_(fallo ? QList<ClaveSatItem>{} : items);
    self->ponerOcupado_(false);
}

void CmbBusquedaClaveSat::mostrarResultados_(QList<ClaveSatItem> items) {
    resultados_ = std::move(items);
    lista_->clear();
    for (const auto& it : resultados_) {
        auto* fila = new QListWidgetItem(etiquetaConGuion(it));
        fila->setToolTip(etiquetaConGuion(it));
        lista_->addItem(fila);
    }
    pintarLista_();
}

void CmbBusquedaClaveSat::pintarLista_() {
    const bool ver = listaVisible_ && !resultados_.isEmpty();
    if (ver) {
        const int filas = lista_->count();
        int alto = 0;
        for (int i = 0; i < filas && alto < 200; ++i)
            alto += qMax(lista_->sizeHintForRow(i), 24);
        lista_->setFixedHeight(qMin(200, alto + 4));
    }
    panel_->setVisible(ver);
}

void CmbBusquedaClaveSat::seleccionar_(int fila) {
    if (!listaVisible_ || fila < 0 || fila >= resultados_.size()) return;
    const ClaveSatItem item = resultados_.at(fila);
    ++vueltaResolucion_;
    txtBusqueda_->setText(etiquetaConGuion(item));
    resultados_.clear();
    lista_->clear();
    listaVisible_ = false;
    pintarLista_();
    if (alCambiar_) alCambiar_(item.clave);
    txtBusqueda_->clearFocus();
}

void CmbBusquedaClaveSat::ponerOcupado_(bool ocupado) {
    ocupado_ = ocupado;
    giro_->setVisible(ocupado);
    if (auto* lupa = txtBusqueda_->findChild<QLabel*>(QStringLiteral("lupa"))) lupa->setVisible(!ocupado);
}

bool CmbBusquedaClaveSat::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == txtBusqueda_) {
        if (evento->type() == QEvent::MouseButtonPress) {
            lanzar(buscar_(this, txtBusqueda_->text()), QStringLiteral("Clave SAT"));
        } else if (evento->type() == QEvent::FocusOut) {
            QPointer<CmbBusquedaClaveSat> self = this;
            QTimer::singleShot(kCierreListaMs, this, [self] {
                if (!self || self->txtBusqueda_->hasFocus()) return;
                self->listaVisible_ = false;
                self->pintarLista_();
            });
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace nuvra
