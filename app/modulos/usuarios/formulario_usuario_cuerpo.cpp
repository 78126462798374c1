/*
 * Builds the form for creating or editing a user and turns its fields into a plain data struct on
 * save. Whether a user was passed in decides the mode: creation asks for a user name and password,
 * while editing locks the name, drops the password and adds the status and the permissions button.
 * Saving goes from the button to guardar, then to the guardar_ coroutine, which takes a snapshot
 * with datos, waits for the caller's callback and calls the finishing one just when it answers
 * true. guardando_ keeps two saves from overlapping.
 */
#include "modulos/usuarios/formulario_usuario_cuerpo.h"

#include "core/theme/app_theme.h"
#include "core/ui/app_button_primary.h"
#include "core/ui/app_textfield_redondeado.h"
#include "core/ui/nomenclatura_nombre.h"
#include "marco/alcance.h"
#include "marco/lanzar.h"
#include "marco/resultado.h"
#include "modulos/configuracion/piezas_configuracion.h"
#include "modulos/usuarios/administracion_usuarios_controller.h"
#include "modulos/usuarios/permisos_usuario_editor.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenFormularioUsuario = QStringLiteral("FormularioUsuarioCuerpo");

// ajustar is a plain function pointer, so it takes lambdas without captures. It runs before the
// field is built because the constructor receives the finished options.
AppTextfieldRedondeado* campoUsuario(const QString& nombre, const QString& etiqueta, const QString& inicial,
                                     void (*ajustar)(AppTextfieldRedondeado::Opciones&) = nullptr) {
    AppTextfieldRedondeado::Opciones op;
    op.nombre = nombre;
    op.etiqueta = etiqueta;
    if (ajustar) ajustar(op);
    auto* c = new AppTextfieldRedondeado(op);
    c->setTexto(inicial);
    return c;
}

QLabel* textoFormulario(const QString& t, RolTexto rol, const QString& nombre = {}) {
    auto* l = new QLabel(t);
    if (!nombre.isEmpty()) l->setObjectName(nombre);
    l->setProperty("estiloTexto", nombreRolTexto(rol));
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    return l;
}

// The two lists run in parallel: each text is what the user sees, and the value at the same
// position is kept as item data, which datos() reads back. textos must be at least as long as
// valores. An initial value that is not in the list selects the first entry: with values A and B,
// asking for C shows A.
QComboBox* desplegable(const QString& nombre, const QStringList& valores, const QStringList& textos,
                       const QString& inicial) {
    auto* cb = new QComboBox;
    cb->setObjectName(nombre);
    for (int i = 0; i < valores.size(); ++i)
        cb->addItem(textos.at(i), valores.at(i));
    const int i = cb->findData(inicial);
    cb->setCurrentIndex(i >= 0 ? i : 0);
    return cb;
}

// Un desplegable con su etiqueta encima, como los campos de texto.
QWidget* conEtiqueta(const QString& etiqueta, QWidget* control, const QString& ayuda = {}) {
    auto* w = new QWidget;
    auto* col = new QVBoxLayout(w);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    col->addWidget(textoFormulario(etiqueta, RolTexto::etiquetaMediana));
    col->addWidget(control);
    if (!ayuda.isEmpty()) col->addWidget(textoFormulario(ayuda, RolTexto::cuerpoPequeno));
    return w;
}

} // namespace

FormularioUsuarioCuerpo::FormularioUsuarioCuerpo(std::optional<UsuarioAdmin> existente, AlGuardar alGuardar,
                                                 std::function<void()> alTerminar, QWidget* parent)
    : QWidget(parent)
    , existente_(std::move(existente))
    , alGuardar_(std::move(alGuardar))
    , alTerminar_(std::move(alTerminar)) {
    setObjectName(QStringLiteral("formularioUsuario"));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(0, 0, 0, 0);
    raiz->setSpacing(0);

    auto* desplazable = new QScrollArea;
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    auto* interior = new QWidget;
    auto* col = new QVBoxLayout(interior);
    col->setContentsMargins(16, 12, 16, 16);
    col->setSpacing(12);

    // On creation this is an empty record, so the optional fields below fall back to empty text
    // without a branch for each one.
    const UsuarioAdmin u = existente_.value_or(UsuarioAdmin{});
    if (esAlta()) {
        usuarioCtrl_ = campoUsuario(QStringLiteral("usuarioCtrl"), QStringLiteral("Usuario *"), QString(),
                                    [](AppTextfieldRedondeado::Opciones& o) {
                                        o.autofocus = true;
                                        o.autocorregir = false;
                                    });
        // Exists in creation mode alone; when editing, the pointer stays null and datos() checks
        // for that.
        claveCtrl_ = campoUsuario(QStringLiteral("claveCtrl"), QStringLiteral("Clave *"), QString(),
                                  [](AppTextfieldRedondeado::Opciones& o) {
                                      o.oculto = true;
                                      o.autocorregir = false;
                                      o.ayuda = QStringLiteral("Mínimo 8 caracteres");
                                  });
        col->addWidget(usuarioCtrl_);
        col->addWidget(claveCtrl_);
    } else {
        // Read-only, yet still read by datos(), so the caller gets the user name when editing too.
        usuarioCtrl_ = campoUsuario(QStringLiteral("usuarioCtrl"), QStringLiteral("Usuario"), u.usuario,
                                    [](AppTextfieldRedondeado::Opciones& o) { o.soloLectura = true; });
        col->addWidget(usuarioCtrl_);
    }

    // The stored name holds title and name in one string. They are split here for two controls and
    // joined again by componer in datos(), so both must follow the same convention.
    const NombreConTitulo partes = NomenclaturaNombre::separar(u.nombreCompleto.value_or(QString()));
    QStringList textosTitulo;
    // An empty title is shown as "Nada", but its item data stays empty, and that empty value is
    // what reaches componer.
    for (const QString& t : NomenclaturaNombre::titulos())
        textosTitulo << (t.isEmpty() ? QStringLiteral("Nada") : t);
    nomenclatura_ = desplegable(QStringLiteral("nomenclatura"), NomenclaturaNombre::titulos(), textosTitulo,
                                esAlta() ? QString() : partes.titulo);
    nombreCtrl_ = campoUsuario(QStringLiteral("nombreCtrl"), QStringLiteral("Nombre completo"),
                               esAlta() ? QString() : partes.nombre, [](AppTextfieldRedondeado::Opciones& o) {
                                   o.mayusculas = AppTextfieldRedondeado::Mayusculas::palabras;
                               });
    auto* filaNombre = new QHBoxLayout;
    filaNombre->setSpacing(8);
    filaNombre->addWidget(conEtiqueta(QStringLiteral("Título"), nomenclatura_), 0, Qt::AlignTop);
    filaNombre->addWidget(nombreCtrl_, 1, Qt::AlignTop);
    col->addLayout(filaNombre);

    telCtrl_ =
        campoUsuario(QStringLiteral("telCtrl"), QStringLiteral("Teléfono"), u.telefono.value_or(QString()),
                     [](AppTextfieldRedondeado::Opciones& o) { o.teclado = Qt::ImhDialableCharactersOnly; });
    dirCtrl_ =
        campoUsuario(QStringLiteral("dirCtrl"), QStringLiteral("Dirección"), u.direccion.value_or(QString()));
    emailCtrl_ = campoUsuario(QStringLiteral("emailCtrl"), QStringLiteral("Email"),
                              u.email.value_or(QString()), [](AppTextfieldRedondeado::Opciones& o) {
                                  o.teclado = Qt::ImhEmailCharactersOnly;
                                  o.autocorregir = false;
                              });
    cedulaCtrl_ =
        campoUsuario(QStringLiteral("cedulaCtrl"), QStringLiteral("Cédula profesional"),
                     u.cedulaProfesional.value_or(QString()), [](AppTextfieldRedondeado::Opciones& o) {
                         o.ayuda =
                             QStringLiteral("Varias cédulas separadas por coma. Salen en hojas de trabajo.");
                     });
    for (QWidget* w : {telCtrl_, dirCtrl_, emailCtrl_, cedulaCtrl_})
        col->addWidget(w);

    const QStringList& roles = AdministracionUsuariosController::roles();
    // On creation INSTALADOR is preselected; if the controller's list lacked it, the first role
    // would be.
    rol_ = desplegable(QStringLiteral("rol"), roles, roles, esAlta() ? QStringLiteral("INSTALADOR") : u.rol);
    col->addWidget(
        conEtiqueta(QStringLiteral("Rol"), rol_, QStringLiteral("Por defecto INSTALADOR en altas nuevas")));

    // The permissions editor needs a user id, which a user not yet created lacks.
    if (!esAlta()) {
        col->addWidget(textoFormulario(u.estaActivo()
                                           ? QStringLiteral("Estado: Activo")
                                           : QStringLiteral("Estado: Inactivo (conservado en historial)"),
                                       RolTexto::cuerpoPequeno, QStringLiteral("estadoUsuario")));
        auto* permisos =
            piezas_configuracion::boton(QStringLiteral("Permisos (ACL)"), QStringLiteral("permisosAcl"),
                                        "contorno", QStringLiteral("security"));
        // Copied because u is local to the constructor and the click comes later.
        const qint64 id = u.idUsuario;
        const QString nombre = u.nombreParaMostrar();
        connect(permisos, &QPushButton::clicked, this,
                [id, nombre] { lanzar(abrirEditorPermisosUsuario(id, nombre), kOrigenFormularioUsuario); });
        col->addWidget(permisos, 0, Qt::AlignLeft);
    }
    col->addStretch(1);
    desplazable->setWidget(interior);
    raiz->addWidget(desplazable, 1);

    // From here on the widgets go to the outer layout, not into the scroll area, so the save
    // button stays in view however long the form is.
    auto* linea = new QFrame;
    linea->setProperty("divisor", true);
    raiz->addWidget(linea);
    botonGuardar_ = new AppButtonPrimary(
        esAlta() ? QStringLiteral("Crear usuario") : QStringLiteral("Guardar cambios"), [this] { guardar(); },
        QStringLiteral("guardarUsuario"));
    auto* pie = new QHBoxLayout;
    pie->setContentsMargins(16, 12, 16, 12);
    pie->addWidget(botonGuardar_);
    raiz->addLayout(pie);
}

// Reads the controls at the time of the call. The password is not trimmed because spaces can be
// part of it: " ana " as user becomes "ana", but the same text as password keeps both spaces. When
// editing there is no password field and clave comes back empty.
DatosFormularioUsuario FormularioUsuarioCuerpo::datos() const {
    DatosFormularioUsuario d;
    d.usuario = usuarioCtrl_->texto().trimmed();
    d.clave = claveCtrl_ ? claveCtrl_->texto() : QString();
    d.nombreCompleto =
        NomenclaturaNombre::componer(nombreCtrl_->texto(), nomenclatura_->currentData().toString());
    d.telefono = telCtrl_->texto().trimmed();
    d.direccion = dirCtrl_->texto().trimmed();
    d.email = emailCtrl_->texto().trimmed();
    d.cedulaProfesional = cedulaCtrl_->texto().trimmed();
    d.rol = rol_->currentData().toString();
    return d;
}

void FormularioUsuarioCuerpo::guardar() {
    // QCoro tasks begin running when called, so guardar_ has already set guardando_ by the time
    // lanzar gets it, and a second press stops here.
    if (guardando_) return;
    lanzar(guardar_(), kOrigenFormularioUsuario);
}

QCoro::Task<> FormularioUsuarioCuerpo::guardar_() {
    guardando_ = true;
    botonGuardar_->setOcupado(true);
    botonGuardar_->setEnabled(false);
    bool ok = false;
    if (alGuardar_) {
        // The values are collected before the wait, so typing during the save does not change what
        // is sent.
        auto tarea = alGuardar_(datos());
        // intentar hands back a failure as a value instead of throwing, so the lines that free the
        // button run either way.
        const auto guardado = co_await intentar(tarea);
        ignorarFallo(guardado, "quien guarda avisa su falla; el formulario queda como estaba");
        // Needs both parts: a task that ends without failing but answers false also leaves the
        // form open.
        ok = guardado && *guardado;
    }
    guardando_ = false;
    botonGuardar_->setOcupado(false);
    botonGuardar_->setEnabled(true);
    // Stays last: the callback may close the page that holds this form, so nothing here should
    // touch members after it.
    if (ok && alTerminar_) alTerminar_();
}

} // namespace nuvra
