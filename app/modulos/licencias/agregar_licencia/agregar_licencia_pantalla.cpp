#include "modulos/licencias/agregar_licencia/agregar_licencia_pantalla.h"

#include "core/theme/app_theme.h"
#include "core/theme/icono_material.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_text_field_expandible.h"
#include "core/ui/app_titulo_appbar.h"
#include "core/ui/boton_icono.h"
#include "core/ui/enlace_texto_editable.h"
#include "core/ui/partes_formulario.h"
#include "marco/lanzar.h"
#include "marco/reactivo.h"
#include "marco/registro.h"
#include "modulos/licencias/agregar_licencia/agregar_licencia_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaLicencia = QStringLiteral("Formulario de licencia");

// La etiqueta arriba y el campo enlazado debajo.
QWidget* campoLicencia(const QString& nombre, const QString& etiqueta, TextoEditable& texto,
                       QLineEdit** campo = nullptr) {
    auto* caja = new QWidget;
    auto* columna = new QVBoxLayout(caja);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    auto* l = etiquetaCampoFormulario(etiqueta);
    auto* linea = new QLineEdit;
    linea->setObjectName(nombre);
    l->setBuddy(linea);
    enlazarLinea(linea, texto);
    columna->addWidget(l);
    columna->addWidget(linea);
    if (campo) *campo = linea;
    return caja;
}

QFrame* tarjetaLicencia(const QString& nombre) {
    auto* t = new QFrame;
    t->setObjectName(nombre);
    t->setProperty("tarjeta", true);
    t->setFrameShape(QFrame::StyledPanel);
    return t;
}

} // namespace

AgregarLicenciaPantalla::AgregarLicenciaPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<AgregarLicenciaController>()) {
    setObjectName(QStringLiteral("agregarLicenciaPantalla"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);
    raiz->addWidget(new AppTituloAppbar(
        c_.editando() ? QStringLiteral("Editar licencia") : QStringLiteral("Agregar licencia"), this));
    pila_ = pilaCargandoYFormulario(QStringLiteral("cargandoLicencia"),
                                    QStringLiteral("desplazaFormularioLicencia"),
                                    [this] { return construirFormulario_(); });
    raiz->addWidget(pila_, 1);

    auto* abajo = new QWidget;
    auto* filaAbajo = new QHBoxLayout(abajo);
    filaAbajo->setContentsMargins(16, 8, 16, 12);
    guardar_ = new AppButtonPrimary(
        c_.editando() ? QStringLiteral("Guardar cambios") : QStringLiteral("Crear licencia"),
        [this] { lanzar(c_.guardar(), kOrigenPantallaLicencia); }, QStringLiteral("guardar"));
    filaAbajo->addWidget(guardar_);
    raiz->addWidget(abajo);

    parteReactiva(this, [this] {
        pila_->setCurrentIndex(c_.cargando.value() ? 0 : 1);
        guardar_->setOcupado(c_.guardando.value());
        guardar_->setEnabled(!c_.guardando.value());
    });
    parteReactiva(this, [this] {
        const QString tipo = c_.tipo.value();
        int i = tipo_->findData(tipo);
        // Un tipo guardado que no es de los cinco se muestra tal cual y vuelve sin cambio.
        if (i < 0) {
            tipo_->addItem(tipo, tipo);
            i = tipo_->count() - 1;
        }
        tipo_->setCurrentIndex(i);
        tipoOtro_->setVisible(tipo == u"OTRO");
    });
    parteReactiva(this, [this] {
        const bool compartida = c_.esCompartida.value();
        cuenta_->setVisible(compartida);
        compartida_->setVisible(compartida);
        simple_->setVisible(!compartida);
        if (auto* s = findChild<QCheckBox*>(QStringLiteral("esCompartida"));
            s && s->isChecked() != compartida)
            s->setChecked(compartida);
    });
    parteReactiva(this, [this] { redibujarAsientos_(); });
}

AgregarLicenciaPantalla::~AgregarLicenciaPantalla() = default;

QWidget* AgregarLicenciaPantalla::construirFormulario_() {
    auto* forma = new QWidget;
    forma->setObjectName(QStringLiteral("formaLicencia"));
    auto* columna = new QVBoxLayout(forma);
    columna->setContentsMargins(16, 12, 16, 16);
    columna->setSpacing(12);

    auto* cajaTipo = new QWidget;
    auto* colTipo = new QVBoxLayout(cajaTipo);
    colTipo->setContentsMargins(0, 0, 0, 0);
    colTipo->setSpacing(4);
    auto* etiquetaTipo = etiquetaCampoFormulario(QStringLiteral("Tipo *"));
    tipo_ = new QComboBox;
    tipo_->setObjectName(QStringLiteral("tipo"));
    for (const auto& [texto, valor] :
         {std::pair{QStringLiteral("Windows"), QStringLiteral("WINDOWS")},
          std::pair{QStringLiteral("Office"), QStringLiteral("OFFICE")},
          std::pair{QStringLiteral("Windows 365"), QStringLiteral("WINDOWS_365")},
          std::pair{QStringLiteral("Kaspersky"), QStringLiteral("KASPERSKY")},
          std::pair{QStringLiteral("Otro"), QStringLiteral("OTRO")}})
        tipo_->addItem(texto, valor);
    etiquetaTipo->setBuddy(tipo_);
    connect(tipo_, &QComboBox::activated, this, [this](int i) { c_.tipo = tipo_->itemData(i).toString(); });
    colTipo->addWidget(etiquetaTipo);
    colTipo->addWidget(tipo_);
    columna->addWidget(cajaTipo);

    tipoOtro_ =
        campoLicencia(QStringLiteral("tipoOtro"), QStringLiteral("Especificar tipo"), c_.tipoOtroCtrl);
    columna->addWidget(tipoOtro_);
    columna->addWidget(campoLicencia(QStringLiteral("clave"), QStringLiteral("Clave / Key *"), c_.claveCtrl));
    columna->addWidget(campoLicencia(QStringLiteral("nombreProducto"), QStringLiteral("Nombre del producto"),
                                     c_.nombreProductoCtrl));
    columna->addWidget(campoLicencia(QStringLiteral("cliente"),
                                     QStringLiteral("Cliente (opcional, texto libre)"), c_.clienteCtrl));
    columna->addWidget(campoLicencia(QStringLiteral("proveedor"),
                                     QStringLiteral(u"Proveedor (quien nos vendió)"), c_.proveedorCtrl));
    QLineEdit* web = nullptr;
    columna->addWidget(campoLicencia(QStringLiteral("proveedorWeb"), QStringLiteral("Web del proveedor"),
                                     c_.proveedorWebCtrl, &web));
    web->setInputMethodHints(Qt::ImhUrlCharactersOnly);
    QLineEdit* telefono = nullptr;
    columna->addWidget(campoLicencia(QStringLiteral("proveedorTelefono"),
                                     QStringLiteral(u"Teléfono del proveedor"), c_.proveedorTelefonoCtrl,
                                     &telefono));
    telefono->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto* interruptor = new QCheckBox(QStringLiteral("Licencia compartida"));
    interruptor->setObjectName(QStringLiteral("esCompartida"));
    connect(interruptor, &QCheckBox::clicked, this, [this](bool v) { c_.esCompartida = v; });
    columna->addWidget(interruptor);
    auto* ayuda =
        new QLabel(QStringLiteral(u"Cuenta con usuario/contraseña y varios equipos (ej. Windows 365)"));
    ayuda->setProperty("estiloTexto", nombreRolTexto(RolTexto::cuerpoPequeno));
    ayuda->setWordWrap(true);
    columna->addWidget(ayuda);

    cuenta_ = new QWidget;
    auto* colCuenta = new QVBoxLayout(cuenta_);
    colCuenta->setContentsMargins(0, 0, 0, 0);
    colCuenta->setSpacing(12);
    colCuenta->addWidget(campoLicencia(QStringLiteral("usuarioCuenta"),
                                       QStringLiteral("Usuario de la cuenta"), c_.usuarioCuentaCtrl));
    QLineEdit* contrasena = nullptr;
    colCuenta->addWidget(campoLicencia(QStringLiteral("contrasenaCuenta"),
                                       QStringLiteral(u"Contraseña de la cuenta"), c_.contrasenaCuentaCtrl,
                                       &contrasena));
    contrasena->setEchoMode(QLineEdit::Password);
    QAction* ver = contrasena->addAction(
        iconoMaterial(QStringLiteral("visibility"), AppTheme::actual().colores.onSurfaceVariant, 20),
        QLineEdit::TrailingPosition);
    ver->setObjectName(QStringLiteral("verContrasena"));
    ver->setToolTip(QStringLiteral(u"Mostrar contraseña"));
    connect(ver, &QAction::triggered, contrasena, [contrasena, ver] {
        const bool oculta = contrasena->echoMode() == QLineEdit::Password;
        contrasena->setEchoMode(oculta ? QLineEdit::Normal : QLineEdit::Password);
        ver->setIcon(iconoMaterial(oculta ? QStringLiteral("visibility_off") : QStringLiteral("visibility"),
                                   AppTheme::actual().colores.onSurfaceVariant, 20));
        ver->setToolTip(oculta ? QStringLiteral(u"Ocultar contraseña")
                               : QStringLiteral(u"Mostrar contraseña"));
    });
    QLineEdit* maximo = nullptr;
    colCuenta->addWidget(campoLicencia(QStringLiteral("maxAsientos"),
                                       QStringLiteral(u"Máximo de asientos / equipos"), c_.maxAsientosCtrl,
                                       &maximo));
    maximo->setValidator(new QIntValidator(0, 100000, maximo));
    maximo->setInputMethodHints(Qt::ImhDigitsOnly);
    columna->addWidget(cuenta_);

    using F = AgregarLicenciaController::CampoFecha;
    columna->addWidget(filaFecha_(static_cast<int>(F::compra), QStringLiteral("fechaCompra"),
                                  QStringLiteral("Fecha de compra")));
    columna->addWidget(filaFecha_(static_cast<int>(F::activacion), QStringLiteral("fechaActivacion"),
                                  QStringLiteral(u"Fecha de activación")));
    columna->addWidget(filaFecha_(static_cast<int>(F::vencimiento), QStringLiteral("fechaVencimiento"),
                                  QStringLiteral("Fecha de vencimiento")));

    auto* etiquetaNotas = etiquetaCampoFormulario(QStringLiteral("Notas"));
    auto* notas = new AppTextFieldExpandible(QStringLiteral("notas"), 2);
    etiquetaNotas->setBuddy(notas);
    enlazarArea(notas, c_.notasLicenciaCtrl);
    columna->addWidget(etiquetaNotas);
    columna->addWidget(notas);

    // La asignación de una simple y los asientos de una compartida: cada uno conserva lo suyo
    // al cambiar el interruptor; solo se manda el que se ve.
    auto* tarjetaSimple = tarjetaLicencia(QStringLiteral("asignacionSimple"));
    auto* colSimple = new QVBoxLayout(tarjetaSimple);
    colSimple->setContentsMargins(12, 12, 12, 12);
    colSimple->setSpacing(10);
    auto* tituloSimple = new QLabel(QStringLiteral(u"Asignación (opcional)"));
    tituloSimple->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
    colSimple->addWidget(tituloSimple);
    colSimple->addWidget(campoLicencia(QStringLiteral("asignacionPersona"),
                                       QStringLiteral(u"Persona / a quién"), c_.asignacionPersonaCtrl));
    colSimple->addWidget(campoLicencia(QStringLiteral("asignacionEquipo"),
                                       QStringLiteral(u"Equipo / máquina"), c_.asignacionEquipoCtrl));
    colSimple->addWidget(campoLicencia(QStringLiteral("asignacionUsuario"),
                                       QStringLiteral("Usuario en el equipo"), c_.asignacionUsuarioCtrl));
    simple_ = tarjetaSimple;
    columna->addWidget(simple_);

    compartida_ = new QWidget;
    compartida_->setObjectName(QStringLiteral("editorAsientos"));
    asientos_ = new QVBoxLayout(compartida_);
    asientos_->setContentsMargins(0, 0, 0, 0);
    asientos_->setSpacing(10);
    columna->addWidget(compartida_);
    columna->addStretch(1);
    return forma;
}

QWidget* AgregarLicenciaPantalla::filaFecha_(int campo, const QString& nombre, const QString& titulo) {
    const auto cual = static_cast<AgregarLicenciaController::CampoFecha>(campo);
    auto* fila = new QWidget;
    fila->setObjectName(nombre);
    auto* distribucion = new QHBoxLayout(fila);
    distribucion->setContentsMargins(0, 0, 0, 0);
    distribucion->setSpacing(8);
    QLabel* valor = agregarTituloYValor(distribucion, titulo).valor;
    auto* elegir =
        new BotonIcono(QStringLiteral("calendar_month"), QStringLiteral("Elegir"), QStringLiteral("elegir"));
    auto* quitar =
        new BotonIcono(QStringLiteral("clear"), QStringLiteral("Quitar"), QStringLiteral("quitar"));
    connect(elegir, &QAbstractButton::clicked, this,
            [this, cual] { lanzar(c_.elegirFecha(cual), kOrigenPantallaLicencia); });
    connect(quitar, &QAbstractButton::clicked, this, [this, cual] { c_.quitarFecha(cual); });
    distribucion->addWidget(elegir);
    distribucion->addWidget(quitar);
    parteReactiva(fila, [this, cual, valor, quitar] {
        const std::optional<QDate> f = c_.fecha(cual).value();
        valor->setText(AgregarLicenciaController::fmtFecha(f));
        quitar->setVisible(f.has_value());
    });
    return fila;
}

void AgregarLicenciaPantalla::redibujarAsientos_() {
    const auto lista = c_.asignaciones.value();
    while (QLayoutItem* item = asientos_->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    auto* cabeza = new QWidget;
    auto* filaCabeza = new QHBoxLayout(cabeza);
    filaCabeza->setContentsMargins(0, 0, 0, 0);
    auto* titulo = new QLabel(QStringLiteral("Equipos / asientos (%1)").arg(lista.size()));
    titulo->setObjectName(QStringLiteral("tituloAsientos"));
    titulo->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
    filaCabeza->addWidget(titulo, 1);
    auto* agregar = new QPushButton(QStringLiteral("Agregar"));
    agregar->setObjectName(QStringLiteral("agregarAsiento"));
    agregar->setFlat(true);
    agregar->setIcon(iconoMaterial(QStringLiteral("person_add"), AppTheme::actual().colores.primary, 18));
    connect(agregar, &QPushButton::clicked, this, [this] { c_.agregarAsignacion(); });
    filaCabeza->addWidget(agregar);
    asientos_->addWidget(cabeza);
    for (int i = 0; i < lista.size(); ++i) {
        const auto& d = lista[i];
        auto* tarjeta = tarjetaLicencia(QStringLiteral("asiento"));
        auto* col = new QVBoxLayout(tarjeta);
        col->setContentsMargins(12, 8, 12, 12);
        col->setSpacing(8);
        auto* filaTitulo = new QHBoxLayout;
        auto* t = new QLabel(QStringLiteral("Asiento %1").arg(i + 1));
        t->setProperty("estiloTexto", nombreRolTexto(RolTexto::tituloPequeno));
        filaTitulo->addWidget(t, 1);
        auto* borrar = new BotonIcono(QStringLiteral("delete"), QStringLiteral("Quitar asiento"),
                                      QStringLiteral("quitarAsiento"));
        connect(borrar, &QAbstractButton::clicked, this, [this, i] { c_.quitarAsignacion(i); });
        filaTitulo->addWidget(borrar);
        col->addLayout(filaTitulo);
        col->addWidget(campoLicencia(QStringLiteral("persona"), QStringLiteral("Persona"), d->personaCtrl));
        col->addWidget(campoLicencia(QStringLiteral("equipo"), QStringLiteral("Equipo"), d->equipoCtrl));
        col->addWidget(campoLicencia(QStringLiteral("usuarioEquipo"), QStringLiteral("Usuario en el equipo"),
                                     d->usuarioCtrl));
        asientos_->addWidget(tarjeta);
    }
}

} // namespace nuvra
