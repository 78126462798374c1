/*
 * Shows the editable footer of a quote as one card that is thrown away and built anew on each
 * redraw. construir_ runs inside a reactive part, so a change in the service values it reads
 * triggers it again, and reconstruir asks for it by hand. Text fields write straight into the
 * service's TextoEditable objects. Buttons, the check box and the account options go through the
 * editor's action when there is one and otherwise to the service, and they do nothing once activo_
 * is false.
 */
#include "modulos/ventas/crear_venta/pie_cotizacion_bloque.h"

#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/mayusculas_text_input_formatter.h"
#include "marco/reactivo.h"
#include "marco/texto_editable.h"
#include "modulos/ventas/services/venta_pie_cotizacion_service.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <memory>

namespace nuvra {

namespace {

// Un campo de una línea en mayúsculas sobre un texto del pie: lo que se teclea va al texto
// y lo que cambia en el texto (restaurar, limpiar) vuelve al campo.
AppTextfieldRedondeado* campoPie(TextoEditable& texto, const QString& nombre, const QString& etiqueta,
                                 const QString& pista, std::function<void(const QString&)> alTeclear,
                                 QWidget* padre) {
    // alCambiar has to be built before the field exists, so the flag is shared with it. While it
    // is false, a change reported during the initial fill is not taken for typing and does not
    // reach the text or alTeclear.
    auto listo = std::make_shared<bool>(false);
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    op.pista = pista;
    op.filtro = new MayusculasTextInputFormatter();
    // The text is held by a QPointer because a field can outlive it: a removed blue line may be
    // gone while the old card still waits for its deferred deletion.
    op.alCambiar = [listo, t = QPointer<TextoEditable>(&texto),
                    alTeclear = std::move(alTeclear)](const QString& s) {
        if (!*listo || !t) return;
        // The text is updated before alTeclear runs, so the callback already finds the new value
        // in it.
        t->ponerTexto(s);
        if (alTeclear) alTeclear(s);
    };
    auto* campo = new AppTextfieldRedondeado(op, padre);
    campo->setTexto(texto.texto());
    *listo = true;
    // The comparison cuts the echo: after typing "AB" the field already holds what the text
    // reports, and it is not written again. Using the field as context ends the connection with
    // it, which matters because the same text can be bound to a new field on the next redraw.
    QObject::connect(&texto, &TextoEditable::textoCambiado, campo, [campo](const QString& s) {
        if (campo->texto() != s) campo->setTexto(s);
    });
    return campo;
}

QPushButton* botonPie(const QString& texto, const QString& nombre, QWidget* padre,
                      std::function<void()> accion) {
    auto* b = new QPushButton(texto, padre);
    b->setObjectName(nombre);
    b->setFlat(true);
    // accion is called without checking it, so it must not be empty: calling an empty
    // std::function throws.
    QObject::connect(b, &QPushButton::clicked, b, [accion = std::move(accion)] { accion(); });
    return b;
}

// The row is returned without a parent. The caller must add it to another layout, which then takes
// ownership of it.
QHBoxLayout* alDerecha(QWidget* w) {
    auto* fila = new QHBoxLayout();
    fila->addStretch(1);
    fila->addWidget(w);
    return fila;
}

} // namespace

PieCotizacionBloque::PieCotizacionBloque(VentaPieCotizacionService& pie, AccionesPieCotizacion acciones,
                                         QWidget* parent)
    : QWidget(parent)
    , pie_(&pie)
    , acciones_(std::move(acciones)) {
    setObjectName(QStringLiteral("pieCotizacion"));
    // The layout has to exist before the reactive part, since construir_ adds the card to it.
    raiz_ = new QVBoxLayout(this);
    raiz_->setContentsMargins(0, 0, 0, 0);
    parte_ = parteReactiva(this, [this] { construir_(); });
}

void PieCotizacionBloque::reconstruir() {
    // Redraws at once through the reactive part, for changes that are not among the values
    // construir_ reads.
    parte_->actualizarAhora();
}

bool PieCotizacionBloque::activo_() const {
    // A destroyed service leaves pie_ null and counts as inactive, like a closed one. If the
    // editor gave no activo function, an open service is enough, so the block also works with
    // empty actions.
    if (!pie_ || pie_->cerrado()) return false;
    return !acciones_.activo || acciones_.activo();
}

void PieCotizacionBloque::construir_() {
    // Lo viejo se suelta después: el redibujo puede venir del clic de uno de sus botones.
    if (contenido_) {
        // deleteLater leaves the old card in the layout until the event loop runs. Hiding it now
        // makes it take no room, so the old and new cards are not seen stacked.
        contenido_->hide();
        contenido_->deleteLater();
    }
    // This check comes after the old card is put away, so an inactive block ends up empty instead
    // of showing stale fields.
    if (!activo_()) return;
    VentaPieCotizacionService& pie = *pie_;
    // Lo que lee el dibujo: cualquier cambio de estos redibuja el bloque.
    const QList<TextoEditable*> lineas = pie.lineasAzulesCtrls.value();
    const bool incluir = pie.incluirDatosBancarios.value();
    const QString tipoCuenta = pie.tipoCuentaBancaria.value();

    auto* tarjeta = new QFrame(this);
    tarjeta->setObjectName(QStringLiteral("tarjetaPieCotizacion"));
    tarjeta->setFrameShape(QFrame::StyledPanel);
    contenido_ = tarjeta;
    auto* col = new QVBoxLayout(tarjeta);
    auto* titulo = new QLabel(QStringLiteral("Pie de cotizacion"), tarjeta);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    col->addWidget(titulo);

    // Cada acción corre solo mientras el editor sigue vivo.
    const auto cuidar = [this](auto accion) {
        // activo_ is asked on each call and not when the card is drawn, so a card still on screen
        // stops acting as soon as the service closes. The generic arguments let one wrapper serve
        // clicks without data, the bool of a toggle and the text of a field.
        return [this, accion](auto&&... args) {
            if (activo_()) accion(std::forward<decltype(args)>(args)...);
        };
    };
    QPointer<VentaPieCotizacionService> servicio = pie_;
    // The editor's own action replaces the service step, it is not added to it. If
    // agregarLineaAzul is given, the service method is not called from here, so the action must do
    // that work itself.
    const auto oServicio = [servicio](const std::function<void()>& propia,
                                      void (VentaPieCotizacionService::*paso)()) {
        return [servicio, propia, paso] {
            if (propia)
                propia();
            else if (servicio)
                (servicio.data()->*paso)();
        };
    };

    // The empty callback means that typing here only changes the TextoEditable and calls no editor
    // action. The warning line and the free note work the same way.
    col->addWidget(campoPie(pie.pieFacturaController(), QStringLiteral("pieFactura"),
                            QStringLiteral("Linea factura"), QStringLiteral("Texto personalizado (opcional)"),
                            {}, tarjeta));
    col->addLayout(alDerecha(
        botonPie(QStringLiteral("Restaurar predeterminado"), QStringLiteral("restaurarLineaFactura"), tarjeta,
                 cuidar(oServicio(acciones_.restaurarLineaFacturaPredeterminada,
                                  &VentaPieCotizacionService::restaurarLineaFacturaPredeterminada)))));

    auto* filaAdvertencia = new QHBoxLayout();
    filaAdvertencia->addWidget(campoPie(pie.pieAdvertenciaController(), QStringLiteral("pieAdvertencia"),
                                        QStringLiteral("Linea advertencia (roja)"),
                                        QStringLiteral("SE COTIZO 1 METRO DE CABLE..."), {}, tarjeta),
                               1);
    filaAdvertencia->addWidget(
        botonPie(QStringLiteral("Limpiar linea"), QStringLiteral("limpiarLineaAdvertencia"), tarjeta,
                 cuidar(oServicio(acciones_.limpiarLineaAdvertencia,
                                  &VentaPieCotizacionService::limpiarLineaAdvertencia))));
    col->addLayout(filaAdvertencia);
    col->addLayout(alDerecha(botonPie(
        QStringLiteral("Restaurar predeterminado"), QStringLiteral("restaurarLineaAdvertencia"), tarjeta,
        cuidar(oServicio(acciones_.restaurarLineaAdvertenciaPredeterminada,
                         &VentaPieCotizacionService::restaurarLineaAdvertenciaPredeterminada)))));

    col->addWidget(campoPie(pie.notaLibreCotizacion(), QStringLiteral("notaLibreCotizacion"),
                            QStringLiteral("Notas (salen en el PDF)"),
                            QStringLiteral("Direccion, alcance o condiciones extra"), {}, tarjeta));

    auto* filaAzules = new QHBoxLayout();
    filaAzules->addWidget(new QLabel(QStringLiteral("Lineas azules"), tarjeta), 1);
    filaAzules->addWidget(botonPie(
        QStringLiteral("Agregar linea"), QStringLiteral("agregarLineaAzul"), tarjeta,
        cuidar(oServicio(acciones_.agregarLineaAzul, &VentaPieCotizacionService::agregarLineaAzul))));
    col->addLayout(filaAzules);

    // The captured i is the position at drawing time. It stays right because a change in the list
    // redraws the card with new indexes. Names and labels count from 1 while actions count from 0:
    // the first line is "lineaAzul1", and its button calls eliminarLineaAzul with 0.
    for (int i = 0; i < lineas.size(); ++i) {
        const QString posicion = QString::number(i + 1);
        const QString rotulo = QStringLiteral("Linea azul ") + posicion;
        // Unlike the fixed lines, a blue line also reports each edit with its index, after its own
        // text has been updated.
        auto actualizar = cuidar([this, servicio, i](const QString& s) {
            if (acciones_.actualizarLineaAzul)
                acciones_.actualizarLineaAzul(i, s);
            else if (servicio)
                servicio->actualizarLineaAzul(i, s);
        });
        auto* fila = new QHBoxLayout();
        fila->addWidget(campoPie(*lineas[i], QStringLiteral("lineaAzul") + posicion, rotulo, rotulo,
                                 std::move(actualizar), tarjeta),
                        1);
        fila->addWidget(botonPie(QStringLiteral("Eliminar linea"),
                                 QStringLiteral("eliminarLineaAzul") + posicion, tarjeta,
                                 cuidar([this, servicio, i] {
                                     if (acciones_.eliminarLineaAzul)
                                         acciones_.eliminarLineaAzul(i);
                                     else if (servicio)
                                         servicio->eliminarLineaAzul(i);
                                 })));
        col->addLayout(fila);
    }

    auto* incluirDatos = new QCheckBox(QStringLiteral("Incluir datos bancarios"), tarjeta);
    incluirDatos->setObjectName(QStringLiteral("incluirDatosBancarios"));
    // The state is set before connecting, so drawing the box does not fire toggled and run the
    // action as if the user had clicked.
    incluirDatos->setChecked(incluir);
    connect(incluirDatos, &QCheckBox::toggled, incluirDatos, cuidar([this, servicio](bool marcado) {
                if (acciones_.seleccionarIncluirDatosBancarios)
                    acciones_.seleccionarIncluirDatosBancarios(marcado);
                else if (servicio)
                    servicio->seleccionarIncluirDatosBancarios(marcado);
            }));
    col->addWidget(incluirDatos);
    auto* ayuda =
        new QLabel(QStringLiteral(u"Muestra cuenta normal o fiscal en el PDF de cotización"), tarjeta);
    ayuda->setObjectName(QStringLiteral("incluirDatosBancariosAyuda"));
    ayuda->setWordWrap(true);
    col->addWidget(ayuda);

    // The account options exist only while bank data is included. Ticking the box changes the
    // value read above, and the redraw that follows adds them.
    if (incluir) {
        auto* grupo = new QButtonGroup(tarjeta);
        grupo->setExclusive(true);
        auto* filaCuenta = new QHBoxLayout();
        for (const auto& [valor, texto, nombre] :
             {std::tuple{QStringLiteral("normal"), QStringLiteral("Cuenta normal"),
                         QStringLiteral("cuentaNormal")},
              std::tuple{QStringLiteral("fiscal"), QStringLiteral("Cuenta fiscal"),
                         QStringLiteral("cuentaFiscal")}}) {
            auto* opcion = new QRadioButton(texto, tarjeta);
            opcion->setObjectName(nombre);
            // A stored type other than "normal" or "fiscal" leaves both options unmarked. As with
            // the check box, this goes before the connection.
            opcion->setChecked(tipoCuenta == valor);
            grupo->addButton(opcion);
            filaCuenta->addWidget(opcion);
            connect(opcion, &QRadioButton::toggled, opcion, cuidar([this, servicio, valor](bool marcado) {
                        // Moving from normal to fiscal fires toggled twice, false on one button
                        // and true on the other. Only the true one counts, so the action runs
                        // once, with "fiscal".
                        if (!marcado) return;
                        if (acciones_.seleccionarTipoCuentaBancaria)
                            acciones_.seleccionarTipoCuentaBancaria(valor);
                        else if (servicio)
                            servicio->seleccionarTipoCuentaBancaria(valor);
                    }));
        }
        filaCuenta->addStretch(1);
        col->addLayout(filaCuenta);
    }

    col->addLayout(alDerecha(
        botonPie(QStringLiteral("Restaurar predeterminado"), QStringLiteral("restaurarPie"), tarjeta,
                 cuidar(oServicio(acciones_.restaurarPiePredeterminado,
                                  &VentaPieCotizacionService::restaurarPiePredeterminado)))));
    raiz_->addWidget(tarjeta);
}

} // namespace nuvra
