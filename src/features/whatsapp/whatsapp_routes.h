#pragma once

// What the WhatsApp area gives the rest of the application at start-up.

class Navigator;

// Makes WhatsAppChatPane the conversation pane of the lead screens' chat dock.
void registerWhatsAppPane();

// The WhatsApp area's part of the route table (today: the pane above).
void registerWhatsAppRoutes(Navigator &navigator);
