#include "modulos/articulos/detalle_articulo/detalle_articulo_pantalla.h"

#include "core/formato/formato_cantidad.h"
#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/articulo_sat_etiquetas_detalle.h"
#include "core/ui/chip_dato_copiable.h"
#include "core/ui/descripcion_articulo_editor.h"
#include "core/ui/fila_ajustable.h"
#include "core/ui/indicador_circular.h"
#include "core/ui/texto_copiable.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/carrito_local_fab_overlay.h"
#include "modulos/articulos/compatibles/articulos_compatibles_seccion.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_binding.h"
#include "modulos/articulos/detalle_articulo/detalle_articulo_controller.h"
#include "modulos/articulos/galeria/galeria_articulo_carrusel.h"
#include "modulos/articulos/link_web/link_web_articulo.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/articulos/listar_articulos/listar_articulos_pantalla.h"
#include "modulos/articulos/listar_articulos/widgets/chips_etiquetas.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace nuvra {

namespace {

const QString kOrigenPantallaDetalle = QStringLiteral("DetalleArticuloPantalla");

ChipDatoCopiable* chipDetalle(const QString& etiqueta, const QString& valor, const QString& icono,
                              const QString& nombre, std::optional<QColor> color = std::nullopt,
                              bool resaltado = false) {
    ChipDatoCopiable::Datos d;
    d.etiqueta = etiqueta;
    d.valorCopiar = valor;
    d.valorMostrado = valor;
    d.icono = icono;
    d.color = color;
    d.resaltado = resaltado;
    d.nombre = nombre;
    return new ChipDatoCopiable(d);
}

QWidget* filaChips(const QList<QWidget*>& chips) {
    auto* fila = new QWidget;
    auto* capa = new FilaAjustable(fila, 8, Qt::AlignLeft);
    capa->setContentsMargins(0, 0, 0, 0);
    for (QWidget* c : chips)
        capa->addWidget(c);
    return fila;
}

std::optional<AppCapacidades> capacidadesDetalle() {
    auto* s = buscarSiExiste<CapacidadesService>();
    if (!s) return std::nullopt;
    return s->capacidades.value();
}

} // namespace

QColor colorStockDetalleArticulo(ArticulosEstadoStock estado) {
    switch (estado) {
    case ArticulosEstadoStock::ok:
        return QColor(0x38, 0x8E, 0x3C);
    case ArticulosEstadoStock::bajo:
        return QColor(0xFF, 0x8F, 0x00);
    case ArticulosEstadoStock::agotado:
        return QColor(0xFF, 0x52, 0x52);
    case ArticulosEstadoStock::negativo:
        return QColor(0xFF, 0x57, 0x22);
    }
    return QColor(0x38, 0x8E, 0x3C);
}

// --- Ficha ---

FichaDatosDetalleArticulo::FichaDatosDetalleArticulo(Datos datos, QWidget* parent)
    : QFrame(parent), d_(std::move(datos)) {
    setObjectName(QStringLiteral("fichaDatosDetalleArticulo"));
    const ArticuloListaItem& a = d_.articulo;
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(12);

    auto* nombre = new TextoCopiable(a.nombre, QStringLiteral("Nombre"), a.nombre,
                                     QStringLiteral("nombreDetalleArticulo"));
    QFont f = nombre->font();
    if (f.pixelSize() > 0)
        f.setPixelSize(f.pixelSize() * 3 / 2);
    else
        f.setPointSizeF(f.pointSizeF() * 1.5);
    f.setWeight(QFont::ExtraBold);
    nombre->setFont(f);
    col->addWidget(nombre);

    QList<QWidget*> chips;
    chips << chipDetalle(QStringLiteral("SKU"), a.sku, QStringLiteral("sell"), QStringLiteral("chipSkuDetalle"));
    chips << chipDetalle(QStringLiteral("Stock"),
                         a.esServicio ? QStringLiteral("Sin inventario") : formatoCantidadStock(a.stock),
                         QStringLiteral("inventory_2"), QStringLiteral("chipStockDetalle"),
                         colorStockDetalleArticulo(a.estadoStock()));
    if (d_.mostrarClaveProveedor && !a.skuProveedor.trimmed().isEmpty())
        chips << chipDetalle(QStringLiteral("Clave proveedor"), a.skuProveedor, QStringLiteral("local_shipping"),
                             QStringLiteral("chipClaveProveedorDetalle"));
    if (!a.codigoBarras.trimmed().isEmpty())
        chips << chipDetalle(QStringLiteral(u"Código de barras"), a.codigoBarras, QStringLiteral("qr_code_scanner"),
                             QStringLiteral("chipCodigoBarrasDetalle"));
    const QString depto = a.nombreDepartamento.value_or(QString()).trimmed();
    chips << chipDetalle(QStringLiteral("Departamento"), depto.isEmpty() ? QStringLiteral("Sin departamento") : depto,
                         QStringLiteral("apartment"), QStringLiteral("chipDepartamentoDetalle"));
    col->addWidget(filaChips(chips));

    col->addWidget(new LinkWebArticulo(a, QMargins(0, 8, 0, 0)));
    col->addWidget(new ArticuloSatEtiquetasDetalle(a.claveProdServ, a.claveUnidad, a.objetoImp));

    QList<QWidget*> precios;
    precios << chipDetalle(QStringLiteral("Precio venta c/IVA"),
                           formatoMoneda(agregarIvaPrecio(a.precioVenta), {.decimales = 2}), QStringLiteral("sell"),
                           QStringLiteral("chipPrecioVentaDetalle"), std::nullopt, true);
    if (!d_.ocultarCosto)
        precios << chipDetalle(QStringLiteral("Costo compra c/IVA"),
                               formatoMoneda(agregarIvaPrecio(a.precioCompra), {.decimales = 2}),
                               QStringLiteral("shopping_bag"), QStringLiteral("chipCostoCompraDetalle"));
    col->addWidget(filaChips(precios));

    const auto& colores = AppTheme::actual().colores;
    auto* pedido = new QPushButton(iconoMaterial(QStringLiteral("local_shipping"), colores.onSecondaryContainer, 18),
                                   QStringLiteral("Agregar a pedido"));
    pedido->setObjectName(QStringLiteral("btnAgregarAPedidoDetalle"));
    pedido->setProperty("tipo", QStringLiteral("tonal"));
    pedido->setAutoDefault(false);
    connect(pedido, &QPushButton::clicked, this, [this] {
        if (d_.alAgregarAPedido) d_.alAgregarAPedido();
    });
    col->addWidget(pedido, 0, Qt::AlignLeft);

    if (!ChipsEtiquetasArticulo::visibles(a.etiquetas).isEmpty()) {
        const auto filtrar = d_.alFiltrarEtiqueta;
        auto* chips = new ChipsEtiquetasArticulo(
            a.etiquetas, false,
            [filtrar](const EtiquetaArticulo& e) {
                if (filtrar) filtrar(e.idEtiqueta);
            },
            d_.etiquetaSeleccionada);
        chips->setObjectName(QStringLiteral("chipsEtiquetasDetalle"));
        col->addWidget(chips);
    }

    if (!a.descripcion.value_or(QString()).trimmed().isEmpty()) {
        // La vista de la descripción ya trae su caja.
        auto* marco = new QWidget;
        marco->setObjectName(QStringLiteral("marcoDescripcionDetalle"));
        auto* cm = new QVBoxLayout(marco);
        cm->setContentsMargins(0, 0, 0, 0);
        const std::optional<QString> texto = a.descripcion;
        auto* vista = new DescripcionArticuloVista(texto, [texto] {
            copiarValorAlPortapapeles(QStringLiteral(u"Descripción"), textoPlanoDescripcion(texto));
        });
        vista->setObjectName(QStringLiteral("descripcionDetalleArticulo"));
        cm->addWidget(vista);
        col->addWidget(marco);
    }
}

// --- Acciones ---

FilaAccionesDetalleArticulo::FilaAccionesDetalleArticulo(DetalleArticuloController& controller, QWidget* parent)
    : QWidget(parent), c_(&controller) {
    setObjectName(QStringLiteral("filaAccionesDetalleArticulo"));
    auto* fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(8);
    parteReactiva(this, [this] { reconstruir_(); });
}

void FilaAccionesDetalleArticulo::reconstruir_() {
    if (!c_) return;
    const bool ocupado = c_->compartiendoAhora();
    auto* fila = static_cast<QHBoxLayout*>(layout());
    while (QLayoutItem* it = fila->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const auto& colores = AppTheme::actual().colores;
    QPointer<DetalleArticuloController> c = c_;
    const auto boton = [fila](const QString& nombre, const QString& ayuda, const QString& tipo, const QIcon& icono) {
        auto* b = new QPushButton(icono, QString());
        b->setObjectName(nombre);
        b->setToolTip(ayuda);
        b->setAccessibleName(ayuda);
        b->setProperty("tipo", tipo);
        b->setMinimumHeight(48);
        b->setAutoDefault(false);
        fila->addWidget(b, 1);
        return b;
    };
    auto* compartir = boton(QStringLiteral("btnCompartirConPrecio"), QStringLiteral("Compartir con precio"),
                            QStringLiteral("tonal"),
                            ocupado ? QIcon() : iconoMaterial(QStringLiteral("share"), colores.onSecondaryContainer, 22));
    compartir->setEnabled(!ocupado);
    if (ocupado) {
        auto* giro = new IndicadorCircular(18, 2, compartir);
        giro->setObjectName(QStringLiteral("progresoCompartirDetalle"));
        auto* centro = new QHBoxLayout(compartir);
        centro->setContentsMargins(0, 0, 0, 0);
        centro->addWidget(giro, 0, Qt::AlignCenter);
    }
    connect(compartir, &QPushButton::clicked, this, [c] {
        if (c) lanzar(c->compartirArticuloActualConPrecioEditable(), kOrigenPantallaDetalle);
    });
    cotizacion_ = boton(QStringLiteral("btnAgregarACotizacionDetalle"), QStringLiteral(u"Agregar a cotización"),
                        QStringLiteral("contorno"), iconoMaterial(QStringLiteral("receipt_long"), colores.primary, 22));
    connect(cotizacion_, &QPushButton::clicked, this, [c] {
        if (c) c->agregarACotizacion();
    });
    auto* venta = boton(QStringLiteral("btnAgregarAVentaDetalle"), QStringLiteral("Agregar a venta"),
                        QStringLiteral("lleno"), iconoMaterial(QStringLiteral("shopping_cart"), colores.onPrimary, 22));
    connect(venta, &QPushButton::clicked, this, [c] {
        if (c) c->agregarAVenta();
    });
    ajustarAncho(anchoVentana_);
}

void FilaAccionesDetalleArticulo::ajustarAncho(int anchoVentana) {
    anchoVentana_ = anchoVentana;
    if (cotizacion_) cotizacion_->setVisible(anchoVentana > 767);
}

// --- Pantalla ---

DetalleArticuloPantalla::DetalleArticuloPantalla(QWidget* parent)
    : QWidget(parent), c_(&buscar<DetalleArticuloController>()) {
    setObjectName(QStringLiteral("detalleArticuloPantalla"));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    auto* barra = new QWidget(this);
    capaBarra_ = new QVBoxLayout(barra);
    capaBarra_->setContentsMargins(0, 0, 0, 0);
    raiz_->addWidget(barra);
    auto* cuerpo = new QWidget(this);
    capaCuerpo_ = new QVBoxLayout(cuerpo);
    capaCuerpo_->setContentsMargins(0, 0, 0, 0);
    raiz_->addWidget(cuerpo, 1);
    parteReactiva(barra, [this] { construirBarra_(); });
    parteReactiva(cuerpo, [this] { construirCuerpo_(); });
}

int DetalleArticuloPantalla::anchoVentana_() const {
    const QWidget* v = window();
    return v && v != this ? v->width() : width();
}

void DetalleArticuloPantalla::resizeEvent(QResizeEvent* evento) {
    QWidget::resizeEvent(evento);
    const int ancho = anchoVentana_();
    if (acciones_) acciones_->ajustarAncho(ancho);
    if (espacioFinal_) espacioFinal_->setFixedHeight(ancho <= 767 ? 48 : 24);
}

void DetalleArticuloPantalla::construirBarra_() {
    while (QLayoutItem* it = capaBarra_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    const auto caps = capacidadesDetalle();
    const bool etiquetas = caps && caps->puedeImprimirEtiquetas();
    const bool agregar = caps && caps->puedeAgregarArticulo();
    AppTituloAppbar::Opciones op;
    op.ruta = DetalleArticuloController::kRuta;
    if (etiquetas || agregar) {
        auto* menuBoton = new QToolButton;
        menuBoton->setObjectName(QStringLiteral("menuDetalleArticulo"));
        menuBoton->setIcon(iconoMaterial(QStringLiteral("more_vert"), AppTheme::actual().colores.onSurface, 22));
        menuBoton->setToolTip(QStringLiteral("Opciones"));
        menuBoton->setAutoRaise(true);
        menuBoton->setPopupMode(QToolButton::InstantPopup);
        menuBoton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
        auto* menu = new QMenu(menuBoton);
        QPointer<DetalleArticuloController> c = c_;
        if (etiquetas)
            menu->addAction(QStringLiteral("Imprimir etiqueta"), menu, [c] {
                    if (c) lanzar(c->imprimirEtiqueta(), kOrigenPantallaDetalle);
                })->setData(QStringLiteral("etiqueta"));
        if (agregar) {
            menu->addAction(QStringLiteral("Editar"), menu, [c] {
                    if (c) lanzar(c->irAEditar(), kOrigenPantallaDetalle);
                })->setData(QStringLiteral("editar"));
            menu->addAction(QStringLiteral("Eliminar"), menu, [c] {
                    if (c) lanzar(c->ocultarActual(), kOrigenPantallaDetalle);
                })->setData(QStringLiteral("ocultar"));
        }
        menuBoton->setMenu(menu);
        op.acciones = {menuBoton};
    }
    capaBarra_->addWidget(new AppTituloAppbar(titulo(), op));
}

void DetalleArticuloPantalla::construirCuerpo_() {
    while (QLayoutItem* it = capaCuerpo_->takeAt(0)) {
        if (QWidget* w = it->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete it;
    }
    auto* c = c_.data();
    if (!c) return;
    ListarArticulosController* listar = c->listar();
    const std::optional<ArticuloListaItem> elegido = c->articulo.value();
    const QList<qint64> relacionados = c->idsRelacionados.value();
    if (listar) {
        (void)listar->versionCatalogo.value();
        (void)listar->etiquetasFiltroAplicadas.value();
    }
    // Los derechos y los ajustes de costo y clave de proveedor se leen aquí y cuentan.
    const bool ocultarCosto = ListarArticulosPantalla::ocultarCostoLista();
    const bool claveProveedor = ListarArticulosPantalla::mostrarClaveProveedorLista();

    QWidget* contenido = nullptr;
    if (!elegido) {
        auto* vacio = new QLabel(QStringLiteral(u"Artículo no disponible"));
        vacio->setObjectName(QStringLiteral("textoArticuloNoDisponible"));
        vacio->setAlignment(Qt::AlignCenter);
        contenido = vacio;
    } else {
        const ArticuloListaItem a = *elegido;
        QPointer<DetalleArticuloController> cp(c);
        QPointer<ListarArticulosController> lp(listar);
        auto* columna = new QWidget;
        auto* col = new QVBoxLayout(columna);
        col->setContentsMargins(16, 16, 16, 16);
        col->setSpacing(16);

        const QStringList urls = c->urlsGaleria();
        {
            const int altoPantalla = window() && window() != this ? window()->height() : height();
            GaleriaArticuloCarrusel::Opciones o;
            o.urls = urls;
            o.altura = std::clamp(int(altoPantalla * 0.32), 220, 360);
            o.radio = 12;
            o.mostrarIndicador = true;
            o.alCambiarIndice = [cp](int indice) {
                if (cp) cp->actualizarIndiceImagen(indice);
            };
            const QString nombre = a.nombre;
            o.alTocar = [cp, nombre, urls](int indice) {
                if (cp) cp->actualizarIndiceImagen(indice);
                lanzar(GaleriaArticuloVisorCompleto::mostrar(indice, nombre, urls), kOrigenPantallaDetalle);
            };
            auto* carrusel = new GaleriaArticuloCarrusel(std::move(o), columna);
            carrusel->setObjectName(QStringLiteral("galeria-detalle-%1-%2").arg(a.idArticulo).arg(urls.size()));
            // Un redibujo por otra causa deja la foto que se veía.
            carrusel->irA(c->indiceImagen.value());
            col->addWidget(carrusel);
        }

        FichaDatosDetalleArticulo::Datos d;
        d.articulo = a;
        d.ocultarCosto = ocultarCosto;
        d.mostrarClaveProveedor = claveProveedor;
        d.alAgregarAPedido = [cp] {
            if (cp) lanzar(cp->agregarAPedido(), kOrigenPantallaDetalle);
        };
        d.alFiltrarEtiqueta = [cp](qint64 id) {
            if (cp) cp->filtrarPorEtiqueta(id);
        };
        d.etiquetaSeleccionada = [lp](qint64 id) { return lp && lp->etiquetaFiltroEstaSeleccionada(id); };
        col->addWidget(new FichaDatosDetalleArticulo(std::move(d)));

        acciones_ = new FilaAccionesDetalleArticulo(*c);
        acciones_->ajustarAncho(anchoVentana_());
        col->addWidget(acciones_);

        {
            const QList<ArticuloListaItem> catalogo =
                listar ? listar->catalogoFusionadoConPaginaActual() : QList<ArticuloListaItem>{};
            ArticulosCompatiblesSeccion::Datos dc;
            dc.articulo = a;
            dc.catalogo = catalogo;
            dc.idsRelacionados = relacionados;
            dc.titulo = QStringLiteral("Compatible con este producto");
            dc.alAgregar = [lp](ArticuloListaItem x) {
                if (lp) lp->agregarAlCarrito(x, DestinoCarrito::venta);
            };
            dc.alAbrirArticulo = [cp](ArticuloListaItem x) {
                if (cp) lanzar(cp->abrirArticuloCompatible(x), kOrigenPantallaDetalle);
            };
            auto* compatibles = new ArticulosCompatiblesSeccion(std::move(dc), columna);
            compatibles->setObjectName(QStringLiteral("compatibles-detalle-%1-%2-%3")
                                           .arg(a.idArticulo)
                                           .arg(relacionados.size())
                                           .arg(catalogo.size()));
            col->addWidget(compatibles);
        }
        espacioFinal_ = new QWidget;
        espacioFinal_->setFixedHeight(anchoVentana_() <= 767 ? 48 : 24);
        col->addWidget(espacioFinal_);
        col->addStretch(1);

        auto* scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("desplazableDetalleArticulo"));
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        scroll->setWidget(columna);
        contenido = new AppResponsivePageBody(
            titulo(), QStringLiteral(u"Consulta imágenes, precios y acciones rápidas para venta, cotización y compartido."),
            scroll, 920, true);
    }
    // Dentro de la caja de ventas el carrito ya está a la vista.
    if (!buscarSiExiste<VentasShellController>() && listar)
        capaCuerpo_->addWidget(new CarritoLocalFabOverlay(*listar, contenido), 1);
    else
        capaCuerpo_->addWidget(contenido, 1);
}

} // namespace nuvra

NUVRA_RUTA(detalleArticulo, QStringLiteral("/detalle-articulo"),
           [] { return static_cast<QWidget*>(new ::nuvra::DetalleArticuloPantalla()); },
           [] { ::nuvra::DetalleArticuloBinding().dependencies(); })
