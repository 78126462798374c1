#include "modulos/articulos/kits/kits_pantalla.h"

#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/kits_controller.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenKitsPantalla = QStringLiteral("KitsPantalla");

} // namespace

KitsPantalla::KitsPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<KitsController>()) {
    setObjectName(QStringLiteral("kitsPantalla"));
    QPointer<KitsController> pc(&c_);
    QPointer<KitsPantalla> yo(this);
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* ocultos = new AppBotonMostrarOcultos(c_.mostrarOcultos, [pc](bool valor) {
        if (pc) pc->cambiarFiltroOcultos(valor);
    });
    ocultos->setObjectName(QStringLiteral("mostrarOcultosKits"));
    auto* recargar =
        new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"), QStringLiteral("recargarKits"));
    connect(recargar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargar(), kOrigenKitsPantalla);
    });
    auto* nuevo = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nuevo kit"),
        [pc] {
            if (pc) lanzar(pc->abrirNuevo(), kOrigenKitsPantalla);
        },
        QStringLiteral("nuevoKit"), 520);
    barra.acciones = {ocultos, recargar, nuevo};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Kits"), barra, this));

    auto* contenido = new QWidget;
    auto* pila = new QStackedLayout(contenido);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(QStringLiteral("No hay kits"));
    vacio->setObjectName(QStringLiteral("sinKits"));
    vacio->setAlignment(Qt::AlignCenter);
    lista_ = piezas_kit::crearListaFilasKit(
        QStringLiteral("listaKits"),
        [pc](int fila) {
            if (!pc || fila < 0 || fila >= pc->kits.value().size()) return;
            const KitVenta k = pc->kits.value().at(fila);
            // Un kit oculto no se abre con un toque; su menú sigue a la mano.
            if (!KitsController::estaOculto(k)) lanzar(pc->abrirEditar(k), kOrigenKitsPantalla);
        },
        [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); });
    pila->addWidget(cargando);
    pila->addWidget(vacio);
    pila->addWidget(lista_);

    auto* modelo = static_cast<piezas_kit::ModeloFilasKit*>(lista_->model());
    observar(lista_, c_.kits, [modelo](const QList<KitVenta>& kits) {
        QList<piezas_kit::FilaListaKit> filas;
        for (const KitVenta& k : kits)
            filas << piezas_kit::FilaListaKit{QStringLiteral("inventory_2"), k.nombreKit,
                                              KitsController::subtitulo(k), KitsController::estaOculto(k),
                                              true};
        modelo->reemplazar(filas);
    });
    parteReactiva(contenido, [pc, pila, cargando, vacio, this] {
        if (!pc) return;
        const bool sinFilas = pc->kits.value().isEmpty();
        if (pc->cargando.value() && sinFilas)
            pila->setCurrentWidget(cargando);
        else if (sinFilas)
            pila->setCurrentWidget(vacio);
        else
            pila->setCurrentWidget(lista_);
    });

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Kits de venta"),
            QStringLiteral("Paquetes con SKU y SAT propios; una sola línea en cotización y venta."),
            contenido, 920, true),
        1);
}

void KitsPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    if (fila < 0 || fila >= c_.kits.value().size()) return;
    const KitVenta k = c_.kits.value().at(fila);
    QPointer<KitsController> pc(&c_);
    auto* menu = new QMenu(lista_);
    menu->setObjectName(QStringLiteral("menuKit"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, const char*> entradas[] = {
        {"Editar", "editar"}, {"Duplicar", "duplicar"}, {"Quitar", "quitar"}};
    for (const auto& [texto, valor] : entradas) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(valor));
        a->setData(QString::fromLatin1(valor));
    }
    connect(menu, &QMenu::triggered, this, [pc, k](QAction* a) {
        if (!pc) return;
        const QString v = a->data().toString();
        if (v == u"editar")
            lanzar(pc->abrirEditar(k), kOrigenKitsPantalla);
        else if (v == u"duplicar")
            lanzar(pc->abrirDuplicar(k), kOrigenKitsPantalla);
        else if (v == u"quitar")
            lanzar(pc->quitar(k), kOrigenKitsPantalla);
    });
    menu->popup(lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
