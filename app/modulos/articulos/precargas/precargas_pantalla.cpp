#include "modulos/articulos/precargas/precargas_pantalla.h"

#include "core/ui/app_bar_accion_principal.h"
#include "core/ui/app_boton_mostrar_ocultos.h"
#include "core/ui/app_responsive_page_body.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/indicador_circular.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/articulos/kits/piezas_formulario_kit.h"
#include "modulos/articulos/precargas/precargas_controller.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPrecargasPantalla = QStringLiteral("PrecargasPantalla");

} // namespace

PrecargasPantalla::PrecargasPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<PrecargasController>()) {
    setObjectName(QStringLiteral("precargasPantalla"));
    QPointer<PrecargasController> pc(&c_);
    QPointer<PrecargasPantalla> yo(this);
    if (!c_.contextoDialogos) c_.contextoDialogos = [yo]() -> QWidget* { return yo.data(); };
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    AppTituloAppbar::Opciones barra;
    auto* ocultos = new AppBotonMostrarOcultos(
        c_.mostrarOcultos,
        [pc](bool valor) {
            if (pc) pc->cambiarFiltroOcultos(valor);
        },
        true, true);
    ocultos->setObjectName(QStringLiteral("mostrarOcultasPrecargas"));
    auto* recargar = new BotonIcono(QStringLiteral("refresh"), QStringLiteral("Recargar"),
                                    QStringLiteral("recargarPrecargas"));
    connect(recargar, &QToolButton::clicked, this, [pc] {
        if (pc) lanzar(pc->cargar(), kOrigenPrecargasPantalla);
    });
    auto* nueva = new AppBarAccionPrincipal(
        QStringLiteral("add"), QStringLiteral("Nueva precarga"),
        [pc] {
            if (pc) lanzar(pc->abrirNueva(), kOrigenPrecargasPantalla);
        },
        QStringLiteral("nuevaPrecarga"), 520);
    barra.acciones = {ocultos, recargar, nueva};
    raiz->addWidget(new AppTituloAppbar(QStringLiteral("Precargas"), barra, this));

    auto* contenido = new QWidget;
    auto* pila = new QStackedLayout(contenido);
    auto* cargando = new QWidget;
    (new QVBoxLayout(cargando))->addWidget(new IndicadorCircular(40, 4), 0, Qt::AlignCenter);
    auto* vacio = new QLabel(QStringLiteral("No hay precargas"));
    vacio->setObjectName(QStringLiteral("sinPrecargas"));
    vacio->setAlignment(Qt::AlignCenter);
    lista_ = piezas_kit::crearListaFilasKit(
        QStringLiteral("listaPrecargas"),
        [pc](int fila) {
            if (!pc || fila < 0 || fila >= pc->precargas.value().size()) return;
            const PrecargaVenta p = pc->precargas.value().at(fila);
            // Una precarga oculta no ofrece nada: ni toque ni menú.
            if (!p.estaOculta()) lanzar(pc->abrirEditar(p), kOrigenPrecargasPantalla);
        },
        [this](int fila, QPoint donde) { abrirMenuDe(fila, donde); });
    pila->addWidget(cargando);
    pila->addWidget(vacio);
    pila->addWidget(lista_);

    auto* modelo = static_cast<piezas_kit::ModeloFilasKit*>(lista_->model());
    observar(lista_, c_.precargas, [modelo](const QList<PrecargaVenta>& precargas) {
        QList<piezas_kit::FilaListaKit> filas;
        for (const PrecargaVenta& p : precargas)
            filas << piezas_kit::FilaListaKit{QStringLiteral("checklist"), p.nombrePrecarga,
                                              PrecargasController::subtitulo(p), p.estaOculta(),
                                              !p.estaOculta()};
        modelo->reemplazar(filas);
    });
    parteReactiva(contenido, [pc, pila, cargando, vacio, this] {
        if (!pc) return;
        const bool sinFilas = pc->precargas.value().isEmpty();
        if (pc->cargando.value() && sinFilas)
            pila->setCurrentWidget(cargando);
        else if (sinFilas)
            pila->setCurrentWidget(vacio);
        else
            pila->setCurrentWidget(lista_);
    });

    raiz->addWidget(
        new AppResponsivePageBody(
            QStringLiteral("Precargas de venta"),
            QStringLiteral("Kits con artículos, cantidades, precios y nombres para cargar en Crear venta."),
            contenido, 920, true),
        1);
}

void PrecargasPantalla::abrirMenuDe(int fila, const QPoint& dondeEnLista) {
    if (fila < 0 || fila >= c_.precargas.value().size()) return;
    const PrecargaVenta p = c_.precargas.value().at(fila);
    if (p.estaOculta()) return;
    QPointer<PrecargasController> pc(&c_);
    auto* menu = new QMenu(lista_);
    menu->setObjectName(QStringLiteral("menuPrecarga"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const std::pair<const char*, const char*> entradas[] = {
        {"Editar", "editar"}, {"Usar como base", "duplicar"}, {"Quitar", "quitar"}};
    for (const auto& [texto, valor] : entradas) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QString::fromLatin1(valor));
        a->setData(QString::fromLatin1(valor));
    }
    connect(menu, &QMenu::triggered, this, [pc, p](QAction* a) {
        if (!pc) return;
        const QString v = a->data().toString();
        if (v == u"editar")
            lanzar(pc->abrirEditar(p), kOrigenPrecargasPantalla);
        else if (v == u"duplicar")
            lanzar(pc->abrirDuplicar(p), kOrigenPrecargasPantalla);
        else if (v == u"quitar")
            lanzar(pc->quitar(p), kOrigenPrecargasPantalla);
    });
    menu->popup(lista_->viewport()->mapToGlobal(dondeEnLista));
}

} // namespace nuvra
