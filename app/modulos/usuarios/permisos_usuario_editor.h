#pragma once

#include "marco/json/json.h"
#include "models/empresa.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace nuvra {

class ModeloPermisosUsuario;

// Abre el editor de empresas y permisos de un usuario como página encima de la actual y
// termina cuando se cierra (su resultado no importa aquí).
QCoro::Task<> abrirEditorPermisosUsuario(qint64 idUsuario, QString nombre, QWidget* contexto = nullptr);

struct OpcionFiltroPermisos {
    QString dominio;
    QString etiqueta;
    QString icono;
};

// Las empresas en las que trabaja un usuario y sus códigos en una de ellas a la vez (la
// "empresa en edición"). Lee el catálogo, las empresas y lo asignado, y escribe ambos.
class PermisosUsuarioEditor : public QWidget {
    Q_OBJECT
public:
    // Lo que la carga trae del servidor; la galería de pantallas lo da hecho.
    struct Datos {
        QList<Json> catalogo;
        QList<Empresa> empresas;
        QList<qint64> asignadas;
        QStringList seleccion;
    };

    // `alGuardado` cierra la página con verdadero. Con `datos` no va al servidor.
    PermisosUsuarioEditor(qint64 idUsuario, QString nombre, std::function<void()> alGuardado,
                          QWidget* parent = nullptr, std::optional<Datos> datos = std::nullopt);

    // --- Reglas del catálogo ---
    static QString dominioDeCodigo(const QString& codigo);
    static QString iconoDeDominio(const QString& dominio);
    // "plano" si lo trae; si no, módulos, páginas, acciones y campos en ese orden. Solo objetos.
    static QList<Json> catalogoDesdeRespuesta(const Json& respuesta);
    static QString codigoDe(const Json& entrada);
    static QString etiquetaDe(const Json& entrada);
    static QString descripcionDe(const Json& entrada);
    static bool soloAdminDe(const Json& entrada);
    static bool esPermisoCobranza(const QString& codigo);
    static QList<OpcionFiltroPermisos> opcionesFiltroMenu(const QList<Json>& catalogo);
    static bool pasaFiltroDominio(const QString& codigo, const QString& filtro);
    static QStringList codigosHijosDeModulo(const QString& codigo, const QList<Json>& catalogo);
    // Los 19 códigos que ningún módulo arrastra consigo.
    static const QStringList& codigosExcluidosDeModulo();

    // --- Estado ---
    const QList<Json>& catalogo() const { return catalogo_; }
    const QList<Empresa>& empresas() const { return empresas_; }
    const QList<qint64>& asignadas() const { return asignadas_; }
    std::optional<qint64> empresaEdicion() const { return empresaEdicion_; }
    const QStringList& seleccion() const { return seleccion_; }
    const QString& filtro() const { return filtro_; }
    bool cargando() const { return cargando_; }
    bool guardando() const { return guardando_; }
    const QString& error() const { return error_; }

    // Las entradas que pasan el filtro, de un tipo ("modulo", "pagina"…), en orden del catálogo.
    QList<Json> visibles(const QString& tipo) const;

    // --- Acciones ---
    void marcarCodigo(const QString& codigo, bool marcado);
    bool todosModulosMarcados() const;
    void seleccionarTodosModulos();
    void marcarEmpresa(qint64 idEmpresa, bool marcada);
    QCoro::Task<> cambiarEmpresaEdicion(std::optional<qint64> idEmpresa);
    void ponerFiltro(const QString& dominio);
    QCoro::Task<> guardar();
    QCoro::Task<> restablecerRol();
    void mostrarAyudaPermiso(const Json& entrada);

    // Los botones de la barra de la página: "Restablecer rol" y "Guardar".
    QList<QWidget*> accionesBarra();

Q_SIGNALS:
    void cambio();

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QCoro::Task<> cargar_();
    // La carga y el guardado enteros: su primera falla los corta.
    QCoro::Task<> cargarTodo_();
    QCoro::Task<QStringList> guardarTodo_(qint64 empresa);
    QCoro::Task<> cargarPermisosEmpresa_();
    QCoro::Task<> recargarPermisosEmpresa_();
    void construir_();
    void redibujar_();
    void redibujarEmpresas_();
    void tocarFila_(const QPoint& punto);

    qint64 idUsuario_;
    QString nombre_;
    std::function<void()> alGuardado_;

    QList<Json> catalogo_;
    QList<Empresa> empresas_;
    QList<qint64> asignadas_;
    std::optional<qint64> empresaEdicion_;
    QStringList seleccion_;
    QString filtro_;
    bool cargando_ = true;
    bool guardando_ = false;
    bool cargado_ = false;
    QString error_;

    QStackedWidget* cuerpo_ = nullptr;
    QWidget* girando_ = nullptr;
    QLabel* textoError_ = nullptr;
    QWidget* contenido_ = nullptr;
    QVBoxLayout* colEmpresas_ = nullptr;
    QComboBox* empresaCmb_ = nullptr;
    QComboBox* filtroCmb_ = nullptr;
    QListView* lista_ = nullptr;
    ModeloPermisosUsuario* modelo_ = nullptr;
    QPushButton* restablecer_ = nullptr;
    QPushButton* guardarBtn_ = nullptr;
};

} // namespace nuvra
