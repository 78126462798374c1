#include "modulos/articulos/agregar_articulos/agregar_articulos_pantalla.h"

#include "core/auth/app_capacidades.h"
#include "core/ui/app_modal_pantalla_completa.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_snackbar.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/ventana_overlay.h"
#include "marco/lanzar.h"
#include "marco/navegacion/navegador.h"
#include "marco/registro.h"
#include "modulos/articulos/agregar_articulos/agregar_articulo_formulario_contenido.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_binding.h"
#include "modulos/articulos/agregar_articulos/agregar_articulos_controller.h"
#include "modulos/articulos/articulos_navigation.h"
#include "modulos/articulos/carrito_local_fab_overlay.h"
#include "modulos/articulos/listar_articulos/enlaces_articulos.h"
#include "modulos/articulos/listar_articulos/listar_articulos_controller.h"
#include "modulos/ventas/shell/ventas_shell_controller.h"
#include "routes/app_pages.h"
#include "services/capacidades_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyNotifier>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <any>
#include <memory>

namespace nuvra {

namespace {

const QString kTextoSinPermisoArticulo = QStringLiteral(u"No tienes permiso para alta o edición de artículos.");

bool admiteFormularioArticulo() {
    auto* servicio = buscarSiExiste<CapacidadesService>();
    return servicio && servicio->capacidades.value().puedeAgregarArticulo();
}

QPushButton* botonBarraFormArticulo(const QString& nombre, const QString& texto, const QString& ayuda) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setToolTip(ayuda);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QScrollArea* desplazableFormArticulo(QWidget* campos) {
    auto* d = new QScrollArea;
    d->setObjectName(QStringLiteral("desplazableFormularioArticulo"));
    d->setWidgetResizable(true);
    d->setFrameShape(QFrame::NoFrame);
    d->setWidget(campos);
    return d;
}

} // namespace

// --- Bloqueo ---

BloqueoSinPermisoArticulo::BloqueoSinPermisoArticulo(const QString& titulo, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("bloqueoSinPermisoArticulo"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new AppTituloAppbar(titulo, this));
    col->addStretch(1);
    auto* texto = new QLabel(QStringLiteral(u"Sin permiso para editar artículos"), this);
    texto->setObjectName(QStringLiteral("textoSinPermisoArticulo"));
    texto->setProperty("estiloTexto", QStringLiteral("cuerpoGrande"));
    texto->setAlignment(Qt::AlignCenter);
    texto->setWordWrap(true);
    col->addWidget(texto);
    col->addStretch(1);
}

void BloqueoSinPermisoArticulo::showEvent(QShowEvent* evento) {
    QWidget::showEvent(evento);
    if (avisado_) return;
    avisado_ = true;
    QTimer::singleShot(0, this, [this] {
        if (!isVisible()) return;
        AppSnackbar::banner(QStringLiteral("Sin permiso"), kTextoSinPermisoArticulo);
        auto* nav = Navegador::actual();
        if (nav && nav->puedeVolver() && nav->nombreActual() == AgregarArticulosController::kRuta)
            nav->volver(false);
    });
}

// --- Página ---

QString AgregarArticulosPantalla::tituloBarra(bool editando) {
    return editando ? QStringLiteral("Editar Articulo") : QStringLiteral("Agregar Articulo");
}

AgregarArticulosPantalla::AgregarArticulosPantalla(QWidget* parent)
    : QWidget(parent)
    , ctrl_(&buscar<AgregarArticulosController>()) {
    setObjectName(QStringLiteral("agregarArticulosPantalla"));
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    raiz_->setSpacing(0);
    construir_();
    if (auto* servicio = buscarSiExiste<CapacidadesService>()) {
        QPointer<AgregarArticulosPantalla> yo(this);
        auto aviso = std::make_shared<QPropertyNotifier>(servicio->capacidades.addNotifier([yo] {
            if (yo) QTimer::singleShot(0, yo, [yo] {
                if (yo) yo->construir_();
            });
        }));
        // El aviso vive con la página.
        connect(this, &QObject::destroyed, servicio, [aviso]() mutable { aviso.reset(); });
    }
}

AgregarArticulosPantalla::~AgregarArticulosPantalla() = default;

void AgregarArticulosPantalla::construir_() {
    auto* c = ctrl_.data();
    if (!c) return;
    const bool admitido = admiteFormularioArticulo();
    if (admitidoVista_ == admitido && contenido_) return;
    admitidoVista_ = admitido;
    if (contenido_) {
        contenido_->hide();
        contenido_->deleteLater();
    }
    const bool editando = c->editando();
    if (!admitido) {
        contenido_ = new BloqueoSinPermisoArticulo(tituloBarra(editando), this);
        raiz_->addWidget(contenido_);
        return;
    }
    auto* pagina = new QWidget(this);
    auto* col = new QVBoxLayout(pagina);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    QPointer<AgregarArticulosController> vivo(c);
    auto* limpiar = botonBarraFormArticulo(QStringLiteral("btnLimpiarFormularioArticulo"), QStringLiteral(u"⟳"),
                                           QStringLiteral("Limpiar campos"));
    connect(limpiar, &QPushButton::clicked, pagina, [vivo] {
        if (vivo) vivo->limpiarCamposFormulario();
    });
    AppTituloAppbar::Opciones ob;
    ob.acciones = {limpiar};
    ob.ruta = AgregarArticulosController::kRuta;
    // Un artículo nuevo vuelve con lo que se guardó en el formulario, para que el catálogo
    // sepa si recargar; una edición vuelve sin resultado.
    if (!editando) {
        auto* volver = botonBarraFormArticulo(QStringLiteral("btnVolverFormularioArticulo"), QStringLiteral(u"←"),
                                              QStringLiteral("Volver"));
        connect(volver, &QPushButton::clicked, pagina, [vivo] {
            ArticulosNavigation::cerrarFormularioArticulo(vivo && vivo->guardado);
        });
        ob.botonInicial = volver;
    }
    col->addWidget(new AppTituloAppbar(tituloBarra(editando), ob, pagina));

    auto* cuerpo = new QWidget;
    auto* cc = new QVBoxLayout(cuerpo);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->setSpacing(0);
    AgregarArticuloFormularioContenido::Opciones campos;
    campos.alturaDescripcion = 220;
    cc->addWidget(desplazableFormArticulo(new AgregarArticuloFormularioContenido(*c, campos)), 1);
    AgregarArticuloFormularioContenido::Opciones pie;
    pie.soloAccionesPie = true;
    cc->addWidget(new AgregarArticuloFormularioContenido(*c, pie));
    auto* responsivo = new AppResponsivePageBody(
        editando ? QStringLiteral(u"Editar artículo") : QStringLiteral(u"Nuevo artículo"),
        QStringLiteral(u"Captura información del producto, fotos, precios y stock para mantener tu inventario "
                       u"actualizado."),
        cuerpo, 920, true);
    // Dentro de la caja de ventas el carrito ya está a la vista.
    auto* listar = buscarSiExiste<ListarArticulosController>();
    if (!buscarSiExiste<VentasShellController>() && listar)
        col->addWidget(new CarritoLocalFabOverlay(*listar, responsivo, pagina), 1);
    else
        col->addWidget(responsivo, 1);
    contenido_ = pagina;
    raiz_->addWidget(pagina);
}

// --- Diálogo ---

QString AgregarArticuloDialog::tituloDialogo(bool editando) {
    return editando ? QStringLiteral(u"Editar artículo") : QStringLiteral(u"Agregar artículo");
}

QCoro::Task<std::optional<ArticuloListaItem>>
AgregarArticuloDialog::mostrar(std::optional<PrellenadoAltaEscaneo> prellenadoEscaneo,
                               std::optional<QString> textoBusquedaInicial) {
    if (!admiteFormularioArticulo()) {
        AppSnackbar::banner(QStringLiteral("Sin permiso"), kTextoSinPermisoArticulo);
        co_return std::nullopt;
    }
    QWidget* ventana = ventanaParaOverlay();
    if (!ventana) co_return std::nullopt;
    const QString tag = AgregarArticulosController::kEtiquetaDialogo;
    auto& registro = Registro::instancia();
    if (registro.registrado<AgregarArticulosController>(tag)) registro.quitar<AgregarArticulosController>(tag, true);

    // El modo diálogo va antes del arranque: así el controlador no lee los argumentos de la
    // ruta de abajo (sobre una recepción restaurada restauraría un borrador de artículo).
    auto nuevo = std::make_unique<AgregarArticulosController>(QVariant());
    auto pagina = std::make_shared<QPointer<PaginaModal>>();
    // a mano: esta corrutina pone el controlador del diálogo y lo quita al cerrarse; el registro
    // puede quitarlo antes (otro diálogo pone el suyo) y ella sigue para devolver lo guardado.
    QPointer<AgregarArticulosController> ctrl(nuevo.get());
    nuevo->configurarModoDialogo([pagina, ctrl](bool) {
        if (!*pagina || !ctrl) return;
        (*pagina)->cerrarCon(ctrl->guardado && ctrl->articuloGuardado ? std::any(*ctrl->articuloGuardado)
                                                                       : std::any());
    });
    registro.poner(std::move(nuevo), tag, false);
    if (!ctrl) co_return std::nullopt;

    if (prellenadoEscaneo)
        ctrl->prellenarDesdeEscaneo(prellenadoEscaneo->codigoBarras, prellenadoEscaneo->nombre,
                                    prellenadoEscaneo->sku);
    else if (textoBusquedaInicial && !textoBusquedaInicial->trimmed().isEmpty())
        ctrl->precargarDesdeTextoBusqueda(*textoBusquedaInicial);

    const auto contenido = [pagina, ctrl](PaginaModal& p) -> QWidget* {
        *pagina = &p;
        auto* w = new QWidget;
        w->setObjectName(QStringLiteral("agregarArticuloDialog"));
        if (!ctrl) return w;
        ctrl->contextoDialogo = w;
        auto* col = new QVBoxLayout(w);
        col->setContentsMargins(0, 0, 0, 0);
        col->setSpacing(0);
        AgregarArticuloFormularioContenido::Opciones campos;
        campos.tag = AgregarArticulosController::kEtiquetaDialogo;
        campos.alturaDescripcion = 180;
        col->addWidget(desplazableFormArticulo(new AgregarArticuloFormularioContenido(*ctrl, campos)), 1);
        auto* linea = new QFrame;
        linea->setFrameShape(QFrame::HLine);
        linea->setFixedHeight(1);
        col->addWidget(linea);

        auto* acciones = new QWidget;
        acciones->setObjectName(QStringLiteral("accionesDialogoArticulo"));
        auto* fila = new QHBoxLayout(acciones);
        fila->setContentsMargins(16, 8, 16, 8);
        auto* cancelar = new QPushButton(QStringLiteral("Cancelar"));
        cancelar->setObjectName(QStringLiteral("btnCancelarDialogoArticulo"));
        cancelar->setFlat(true);
        QPointer<PaginaModal> pp(&p);
        QObject::connect(cancelar, &QPushButton::clicked, w, [pp] {
            if (pp) pp->intentarCerrar();
        });
        auto* guardar = new QPushButton;
        guardar->setObjectName(QStringLiteral("btnGuardarDialogoArticulo"));
        guardar->setDefault(true);
        QObject::connect(guardar, &QPushButton::clicked, w, [ctrl] {
            if (ctrl && ctrl->puedeMutarArticulo() && !ctrl->guardando.value())
                lanzar(ctrl->guardar(), QStringLiteral(u"Artículo"));
        });
        const auto pintar = [guardar, ctrl] {
            if (!ctrl) return;
            const bool ocupado = ctrl->guardando.value();
            guardar->setText(ocupado ? QStringLiteral(u"Guardando…")
                                     : ctrl->editando() ? QStringLiteral("Actualizar")
                                                        : QStringLiteral("Guardar producto"));
            guardar->setEnabled(ctrl->puedeMutarArticulo() && !ocupado);
        };
        pintar();
        QObject::connect(ctrl, &AgregarArticulosController::cambio, guardar, pintar);
        fila->addWidget(cancelar);
        fila->addStretch(1);
        fila->addWidget(guardar);
        col->addWidget(acciones);
        return w;
    };
    AppModalPantallaCompleta::Opciones<ArticuloListaItem> opciones;
    opciones.context = ventana;
    opciones.accionesBarra = [ctrl](PaginaModal& p) {
        auto* limpiar = botonBarraFormArticulo(QStringLiteral("btnLimpiarDialogoArticulo"), QStringLiteral(u"⟳"),
                                               QStringLiteral("Limpiar campos"));
        QObject::connect(limpiar, &QPushButton::clicked, &p, [ctrl] {
            if (ctrl) ctrl->limpiarCamposFormulario();
        });
        return QList<QWidget*>{limpiar};
    };
    // La cruz y «Cancelar» dan el artículo guardado si lo hubo.
    opciones.alCerrar = [ctrl]() -> QCoro::Task<std::optional<ArticuloListaItem>> {
        if (ctrl && ctrl->guardado) co_return ctrl->articuloGuardado;
        co_return std::nullopt;
    };
    const QString titulo = tituloDialogo(ctrl->editando());
    auto apertura = AppModalPantallaCompleta::mostrar<ArticuloListaItem>(contenido, titulo, std::move(opciones));
    std::optional<ArticuloListaItem> resultado = co_await std::move(apertura);
    // Solo el suyo: otro diálogo pudo registrar uno nuevo mientras este seguía abierto.
    if (ctrl && registro.buscarSiExiste<AgregarArticulosController>(tag) == ctrl.data())
        registro.quitar<AgregarArticulosController>(tag, true);
    co_return resultado;
}

void instalarEnlacesFormularioArticulo() {
    auto& e = EnlacesArticulos::actuales();
    e.mostrarAgregarArticuloDialog = [](std::optional<PrellenadoAltaEscaneo> prellenado) {
        return AgregarArticuloDialog::mostrar(std::move(prellenado), std::nullopt);
    };
    e.mostrarAgregarArticuloDesdeTexto = [](QString texto) {
        return AgregarArticuloDialog::mostrar(std::nullopt, std::move(texto));
    };
}

} // namespace nuvra

NUVRA_RUTA(agregarArticulo, QStringLiteral("/agregar-articulo"),
           [] { return static_cast<QWidget*>(new ::nuvra::AgregarArticulosPantalla()); },
           [] { ::nuvra::AgregarArticulosBinding().dependencies(); })

