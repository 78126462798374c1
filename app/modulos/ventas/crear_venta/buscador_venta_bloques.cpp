#include "modulos/ventas/crear_venta/buscador_venta_bloques.h"

#include "core/escaner/lector_codigo_service.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/boton_icono.h"
#include "core/ui/modelo_lista.h"
#include "marco/lanzar.h"
#include "modulos/articulos/crear_articulo_desde_busqueda.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/ventas/crear_venta/crear_venta_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

// Los renglones de resultados: nombre y "SKU … | $…"; los kits con su marca.
class ModeloResultadosVenta : public ModeloLista<ResultadoBusquedaVenta> {
public:
    using ModeloLista::ModeloLista;

protected:
    QVariant dato(const ResultadoBusquedaVenta& r, int rol) const override {
        const bool esKit = r.tipo == TipoResultadoBusquedaVenta::kit;
        switch (rol) {
        case Qt::DisplayRole:
            if (esKit)
                return r.kit->nombreKit + QStringLiteral("\nSKU ") + r.kit->sku + QStringLiteral(" | ") +
                       formatoMoneda(r.kit->precioVenta) + QStringLiteral(u" · Kit");
            return r.articulo->nombre + QStringLiteral("\nSKU ") + r.articulo->sku + QStringLiteral(" | ") +
                   formatoMoneda(r.articulo->precioVenta);
        case Qt::ToolTipRole:
            return esKit ? QStringLiteral("Agregar kit al documento") : QStringLiteral("Agregar al documento");
        case Qt::DecorationRole:
            return iconoMaterial(esKit ? QStringLiteral("inventory_2") : QStringLiteral("image"),
                                 AppTheme::actual().colores.primary, 44);
        case Qt::UserRole:
            // La clave del renglón: cambia cuando cambia la foto del artículo.
            if (esKit) return QStringLiteral("resultado-venta-kit-") + QString::number(r.kit->idKit.value_or(0));
            return QStringLiteral("resultado-venta-") + QString::number(r.articulo->idArticulo) + u'-' +
                   r.articulo->primeraImagenDisponible().value_or(QStringLiteral("sin-imagen"));
        default: return {};
        }
    }
};

namespace {

QFrame* tarjetaBloqueVenta(const QString& nombre, QWidget* padre) {
    auto* f = new QFrame(padre);
    f->setObjectName(nombre);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// --- Barra del buscador ---

BuscadorVentaBloque::BuscadorVentaBloque(CrearVentaController& controller, QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("buscadorVenta"));
    setFrameShape(QFrame::StyledPanel);
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(8, 8, 8, 8);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = QStringLiteral("busquedaArticuloVenta");
    op.pista = pista;
    op.iconoInicio = QStringLiteral("search");
    op.autofocus = true;
    op.autocorregir = false;
    QPointer<CrearVentaController> c(&controller);
    auto listo = std::make_shared<bool>(false);
    op.alCambiar = [c, listo](const QString& s) {
        if (*listo && c && c->busquedaController().texto() != s) c->busquedaController().ponerTexto(s);
    };
    op.alEnviar = [c](const QString&) {
        if (c) lanzar(c->agregarConEnter(), QStringLiteral("CrearVenta.agregarConEnter"));
    };
    campo_ = new AppTextfieldRedondeado(op, this);
    campo_->setTexto(controller.busquedaController().texto());
    *listo = true;
    connect(&controller.busquedaController(), &TextoEditable::textoCambiado, campo_, [this](const QString& s) {
        if (campo_->texto() == s) return;
        campo_->setTexto(s);
        if (auto* l = campo_->lineaEdicion()) l->setCursorPosition(int(s.size()));
    });
    connect(&controller, &CrearVentaController::focoBusquedaPedido, campo_, [this] {
        if (QWidget* e = campo_->editor()) e->setFocus(Qt::OtherFocusReason);
    });
    fila->addWidget(campo_, 1);

    auto* precarga = new BotonIcono(QStringLiteral("checklist"), QStringLiteral("Precarga"),
                                    QStringLiteral("precargaVenta"), this);
    connect(precarga, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->abrirSelectorPrecarga(), QStringLiteral("CrearVenta.abrirSelectorPrecarga"));
    });
    fila->addWidget(precarga);
    kit_ = new BotonIcono(QStringLiteral("inventory_2"), QStringLiteral("Kit"), QStringLiteral("kitVenta"), this);
    connect(kit_, &QToolButton::clicked, this, [c] {
        if (c) lanzar(c->abrirSelectorKit(), QStringLiteral("CrearVenta.abrirSelectorKit"));
    });
    fila->addWidget(kit_);
    auto* escanear = new BotonIcono(QStringLiteral("qr_code_scanner"), QStringLiteral(u"Escanear artículo"),
                                    QStringLiteral("escanearArticuloVenta"), this);
    QPointer<BuscadorVentaBloque> yo(this);
    connect(escanear, &QToolButton::clicked, this, [c, yo] {
        if (!c) return;
        lanzar(
            [](QPointer<CrearVentaController> ctl, QPointer<BuscadorVentaBloque> bloque) -> QCoro::Task<> {
                auto lectura = LectorCodigoService::leer(bloque.data());
                const std::optional<QString> codigo = co_await std::move(lectura);
                if (!codigo || !ctl) co_return;
                auto escaneo = ctl->procesarEscaneo(*codigo);
                co_await std::move(escaneo);
            }(c, yo),
            QStringLiteral("CrearVenta.escanearArticulo"));
    });
    fila->addWidget(escanear);
    refrescarKits_();
    connect(&controller, &CrearVentaController::actualizar, this, [this] { refrescarKits_(); });
}

void BuscadorVentaBloque::refrescarKits_() {
    kit_->setVisible(c_ && !c_->kits.value().isEmpty());
}

// --- Resultados ---

ResultadosBusquedaVentaBloque::ResultadosBusquedaVentaBloque(CrearVentaController& controller, QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("resultadosBusquedaVenta"));
    columna_ = new QVBoxLayout(this);
    columna_->setContentsMargins(0, 0, 0, 0);
    tarjeta_ = tarjetaBloqueVenta(QStringLiteral("tarjetaResultadosVenta"), this);
    auto* col = new QVBoxLayout(tarjeta_);
    auto* titulo = new QLabel(QStringLiteral(u"Resultados de búsqueda"), tarjeta_);
    titulo->setObjectName(QStringLiteral("tituloResultadosVenta"));
    col->addWidget(titulo);
    modelo_ = new ModeloResultadosVenta(this);
    lista_ = new QListView(tarjeta_);
    lista_->setObjectName(QStringLiteral("listaResultadosVenta"));
    lista_->setModel(modelo_);
    lista_->setIconSize(QSize(44, 44));
    lista_->setUniformItemSizes(true);
    lista_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lista_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    col->addWidget(lista_);
    columna_->addWidget(tarjeta_);
    QPointer<CrearVentaController> c(&controller);
    connect(lista_, &QListView::clicked, this, [this, c](const QModelIndex& i) {
        if (!c || !i.isValid() || i.row() >= modelo_->rowCount()) return;
        lanzar(c->agregarDesdeBusqueda(modelo_->en(i.row())), QStringLiteral("CrearVenta.agregarDesdeBusqueda"));
    });
    connect(&controller, &CrearVentaController::actualizar, this, [this](const QStringList& grupos) {
        if (grupos.contains(QStringLiteral("buscador"))) reconstruir();
    });
    reconstruir();
}

void ResultadosBusquedaVentaBloque::reconstruir() {
    if (!c_) return;
    delete sinResultados_;
    sinResultados_ = nullptr;
    const QString texto = c_->busquedaController().texto().trimmed();
    if (texto.isEmpty()) {
        modelo_->reemplazar({});
        tarjeta_->hide();
        return;
    }
    const QList<ResultadoBusquedaVenta> todos = c_->resultadosBusqueda();
    if (todos.isEmpty()) {
        modelo_->reemplazar({});
        tarjeta_->hide();
        QPointer<CrearVentaController> c(c_);
        sinResultados_ = new CrearArticuloDesdeBusquedaBanner(texto, [c] {
            if (c) lanzar(c->crearArticuloDesdeBusqueda(), QStringLiteral("CrearVenta.crearArticuloDesdeBusqueda"));
        }, QMargins(), false, this);
        columna_->addWidget(sinResultados_);
        return;
    }
    modelo_->reemplazar(todos.mid(0, maximoRenglones));
    // Sin desplazamiento propio: la lista mide lo que sus renglones.
    const int alto = lista_->sizeHintForRow(0) * modelo_->rowCount() + 2 * lista_->frameWidth();
    lista_->setFixedHeight(alto);
    tarjeta_->show();
}

// --- Compatibles tras agregar ---

CompatiblesPostAddBloque::CompatiblesPostAddBloque(CrearVentaController& controller, QWidget* parent)
    : QFrame(parent)
    , c_(&controller) {
    setObjectName(QStringLiteral("compatiblesPostAdd"));
    setFrameShape(QFrame::StyledPanel);
    columna_ = new QVBoxLayout(this);
    auto* cabecera = new QHBoxLayout;
    auto* titulo = new QLabel(QStringLiteral(u"También compatible con tu selección"), this);
    titulo->setObjectName(QStringLiteral("tituloCompatiblesPostAdd"));
    cabecera->addWidget(titulo, 1);
    auto* ocultar = new QPushButton(QStringLiteral("Ocultar"), this);
    ocultar->setObjectName(QStringLiteral("ocultarCompatiblesPostAdd"));
    QPointer<CrearVentaController> c(&controller);
    connect(ocultar, &QPushButton::clicked, this, [c] {
        if (c) c->ocultarCompatiblesPostAdd();
    });
    cabecera->addWidget(ocultar);
    columna_->addLayout(cabecera);
    connect(&controller, &CrearVentaController::actualizar, this, [this](const QStringList& grupos) {
        if (grupos.contains(QStringLiteral("compatibles"))) reconstruir();
    });
    reconstruir();
}

void CompatiblesPostAddBloque::reconstruir() {
    delete seccion_;
    seccion_ = nullptr;
    const auto& crear = EnlacesArticulos::actuales().crearSeccionCompatibles;
    const auto ancla = c_ ? c_->articuloCompatiblesPostAdd.value() : std::nullopt;
    // Sin la sección de compatibles del módulo de artículos no hay tira.
    if (!c_ || !ancla || !crear || !c_->tieneCompatiblesPostAdd()) {
        hide();
        return;
    }
    const QSet<qint64> enLineas = c_->idsArticulosEnLineas();
    QPointer<CrearVentaController> c(c_);
    seccion_ = crear(*ancla, c_->catalogo.value(), c_->idsCompatiblesPostAdd.value(),
                     QList<qint64>(enLineas.cbegin(), enLineas.cend()),
                     [c](ArticuloListaItem articulo) {
                         if (c) c->agregarArticuloConCantidad(articulo, 1);
                     },
                     this);
    if (seccion_) columna_->addWidget(seccion_);
    show();
}

} // namespace nuvra
