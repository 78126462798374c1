#pragma once

#include "core/settings/app_settings_service.h"

#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

namespace nuvra {

// Los pasos de la sesión que pertenecen a otros módulos: navegación, empresa, carrito,
// capacidades, agenda, GPS, avisos push y la capa sin conexión. Cada módulo llena aquí el
// suyo al registrarse; un gancho vacío equivale a que ese servicio no esté registrado, y
// su paso no corre.
//
// Un gancho devuelve la tarea del servicio que lo atiende, por ejemplo
//     g.cargarEmpresas = [](bool f) { return buscar<EmpresaContextoService>().cargarEmpresas(f); };
// y no es él mismo una corrutina con capturas: algunas tareas siguen corriendo después de
// que el gancho se reemplaza.
struct GanchosSesion {
    // --- Navegación ---
    // Nombre de la ruta visible ("/arranque", "/auth-usuarios"…).
    std::function<QString()> rutaActual;
    // Reemplaza toda la pila de navegación por la ruta.
    std::function<QCoro::Task<>(QString ruta)> reemplazarTodoCon;

    // --- Permisos del sistema operativo (un gancho vacío: no hay servicio de permisos) ---
    // En este equipo terminan al momento; el arranque y el inicio de sesión los esperan.
    std::function<QCoro::Task<>()> exigirUbicacionSiempreParaContinuar;
    std::function<QCoro::Task<>()> verificarPermisosAlAbrir;
    std::function<QCoro::Task<>()> pedirPermisoNotificaciones;
    std::function<QCoro::Task<>()> exigirPermisoUbicacion;

    // --- Mapa sin conexión: baja la región alrededor del usuario cuando hace falta ---
    std::function<QCoro::Task<>()> asegurarRegionMapaAlAbrir;

    // --- Destinos que dejó pendientes una notificación ---
    std::function<QCoro::Task<>()> consumirDestinoPushPendiente;
    std::function<QCoro::Task<>()> consumirDestinoAgendaPendiente;

    // --- Shell de ventas ---
    // ¿Está registrado su controlador? Vacío: no lo está.
    std::function<bool()> shellVentasRegistrado;
    // Registra los controladores del shell (su enlace) antes de abrirlo.
    std::function<void()> registrarDependenciasShellVentas;
    // Elige la pestaña de la navegación actual o refresca la que está; solo se llama con
    // el controlador registrado.
    std::function<void()> refrescarShellAlVolverARuta;

    // --- Recargas al entrar en una ruta ---
    // Por nombre de ruta ("/listar-articulos"…), lo que recarga su pantalla cada vez que la
    // navegación llega a ella. La función comprueba ella misma que su controlador exista.
    QHash<QString, std::function<void()>> recargasAlEntrarRuta;

    // --- Interfaz ---
    // Diálogo de confirmación: true solo si el usuario confirmó.
    std::function<QCoro::Task<bool>(QString titulo, QString mensaje, QString textoConfirmar)> confirmar;

    // --- Empresa ---
    // Los datos de la empresa activa tal como los da el servidor (GET "/empresa").
    std::function<QCoro::Task<DatosEmpresaPreferencias>()> obtenerEmpresaActiva;
    // Vuelve a listar las empresas del usuario y aplica la activa.
    std::function<QCoro::Task<>(bool forzar)> cargarEmpresas;

    // --- Preferencias del usuario en el servidor ---
    std::function<QCoro::Task<>()> sincronizarPreferenciasConServidor;

    // --- Capa sin conexión ---
    // Termina cuando la capa sin conexión quedó lista (quien llama pone el límite).
    std::function<QCoro::Task<>()> esperarCapaOfflineLista;
    std::function<QCoro::Task<>()> pullCatalogoSiOnline;
    // Filas de la cola de salida aún sin subir.
    std::function<QCoro::Task<int>()> contarPendientesOutbox;

    // --- Agenda ---
    std::function<QCoro::Task<>()> reprogramarAgendaDesdeServidor;
    std::function<QCoro::Task<>()> detenerAgendaSesion;
    std::function<QCoro::Task<>()> cancelarAvisosAgendaConocidos;

    // --- Avisos push (en escritorio contesta "desactivado") ---
    std::function<QCoro::Task<>()> registrarTokenPush;

    // --- Capacidades del usuario ---
    std::function<QCoro::Task<>(std::optional<QString> rolFallback)> cargarCapacidades;
    std::function<QCoro::Task<>()> limpiarCapacidadesTrasCierreSesion;

    // --- GPS ---
    // ¿El administrador apagó el GPS en este equipo?
    std::function<QCoro::Task<bool>()> gpsDesactivadoAdminAplica;
    std::function<QCoro::Task<>(bool desactivado)> guardarGpsDesactivadoAdmin;
    std::function<QCoro::Task<>()> iniciarGpsTrasSesion;
    std::function<QCoro::Task<>()> detenerGpsTrasCierreSesion;

    // --- Carrito ---
    std::function<QCoro::Task<>()> reiniciarCarritoTrasNuevoLogin;
    std::function<QCoro::Task<>()> reiniciarCarritoTrasCierreSesion;

    // --- Artículos ---
    std::function<void()> invalidarCachesIngresoRapido;

    // --- Pantallas suspendidas ---
    std::function<QCoro::Task<>()> limpiarTareasPendientesAlCerrarSesion;

    // --- Controladores de la sesión ---
    // Por nombre de tipo ("HomeController"…), cómo quitarlo del registro. Se quitan en el
    // orden fijo de AuthEstadoAppService, solo los que tengan su función aquí.
    QHash<QString, std::function<void()>> quitasDeSesion;

    static GanchosSesion& actuales();
    // Vacía todos los ganchos (pruebas).
    static void limpiar();

    // Atajos que respetan el gancho vacío.
    static QString rutaVisible();
};

} // namespace nuvra
