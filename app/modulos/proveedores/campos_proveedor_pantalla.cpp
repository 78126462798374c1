/*
 * Creates the supplier fields shared by the creation and edit forms, and the scroll area that
 * holds them. Each field is linked to one text of CamposProveedor, through which the controllers
 * read and write it. Limits set here just guide typing; the checks that decide whether data can be
 * sent are in revisarCamposProveedor.
 */
#include "modulos/proveedores/campos_proveedor_pantalla.h"

#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/enlace_texto_editable.h"
#include "modulos/proveedores/datos_proveedor_formulario.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// op is a copy: the caller sets keyboard, length or filter, while name, label and hint are
// overwritten here.
AppTextfieldRedondeado* campoProveedor(TextoEditable& texto, const char* nombre, const QString& etiqueta,
                                       const QString& pista, AppTextfieldRedondeado::Opciones op = {}) {
    op.nombre = QString::fromLatin1(nombre);
    op.etiqueta = etiqueta;
    op.pista = pista;
    auto* campo = new AppTextfieldRedondeado(op);
    enlazarLinea(campo->lineaEdicion(), texto);
    return campo;
}

} // namespace

void ponerCamposProveedor(QVBoxLayout* columna, CamposProveedor& campos, const QString& etiquetaDeuda) {
    columna->addWidget(campoProveedor(campos.nombre, "nombreProveedor", QStringLiteral("Nombre proveedor *"),
                                      QStringLiteral("Nombre proveedor")));
    AppTextfieldRedondeado::Opciones telefono;
    telefono.teclado = Qt::ImhDigitsOnly;
    telefono.largoMaximo = 10;
    // The pattern accepts zero to ten digits, so an empty or half-typed number is not rejected
    // while typing. The column layout is the validator's parent and deletes it.
    telefono.filtro =
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,10}")), columna);
    columna->addWidget(campoProveedor(campos.telefono, "telefonoProveedor", QStringLiteral(u"Teléfono *"),
                                      QStringLiteral(u"10 dígitos"), telefono));
    columna->addWidget(campoProveedor(campos.contacto, "contactoProveedor", QStringLiteral("Contacto"),
                                      QStringLiteral("Contacto")));
    columna->addWidget(
        campoProveedor(campos.rfc, "rfcProveedor", QStringLiteral("RFC"), QStringLiteral("RFC (opcional)")));
    columna->addWidget(campoProveedor(campos.direccion, "direccionProveedor", QStringLiteral("Direccion"),
                                      QStringLiteral("Direccion")));
    AppTextfieldRedondeado::Opciones deuda;
    // This is a hint for on-screen keyboards and does not restrict the text, so unreadable amounts
    // are left for the check on saving.
    deuda.teclado = Qt::ImhFormattedNumbersOnly;
    columna->addWidget(campoProveedor(campos.deuda, "deudaProveedor", etiquetaDeuda, etiquetaDeuda, deuda));
}

QScrollArea* desplazableProveedor(QWidget* columna, const QString& nombre) {
    auto* area = new QScrollArea;
    area->setObjectName(nombre);
    area->setFrameShape(QFrame::NoFrame);
    // Makes the column follow the width of the area; with the horizontal bar off, a wider column
    // would be cut without a way to reach the rest.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(columna);
    return area;
}

} // namespace nuvra
